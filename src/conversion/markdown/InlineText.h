#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brisko::markdown {

// One text under the inline scan, with the answers of forward searches kept so that no
// opener searches the same stretch twice (a failed search remembers how far it looked).
class TInlineText {
 public:
  explicit TInlineText(std::string_view text) : text_(text) {}

  std::string_view Text() const { return text_; }
  std::size_t Size() const { return text_.size(); }
  char At(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

  // First occurrence of `needle` at or after `from`, or npos.
  std::size_t Find(std::string_view needle, std::size_t from);
  // First occurrence of `needle` at or after `from` that no backslash escapes (escaped
  // characters are skipped in pairs), or npos. `from` must follow a character that is no backslash.
  std::size_t FindUnescaped(char first, char second, std::size_t from);
  // Last position of a run of `ch` that starts at `pos`.
  std::size_t RunEnd(std::size_t pos);
  // Start of the closing run of a code span whose opening run of `length` backquotes starts
  // at `pos`, or npos.
  std::size_t CodeSpanClose(std::size_t pos, std::size_t length);
  // Whether a ">" occurs after `pos`.
  bool HasGreaterAfter(std::size_t pos);

  // Memo of the bracket matching: the position of the "]" that closes the "[" at `pos`.
  std::optional<std::optional<std::size_t>> KnownBracketEnd(std::size_t pos) const;
  void SetBracketEnd(std::size_t pos, std::optional<std::size_t> end) { brackets_[pos] = end; }

  // Memo of emphasis searches by the start of the opening run.
  struct TEmphasisResult {
    bool Found = false;
    std::size_t Used = 0;
    std::size_t End = 0;
  };
  std::unordered_map<std::size_t, TEmphasisResult>& EmphasisMemo() { return emphasis_; }

  // Memo of link recognition by the position of "[" (end of the link or nothing).
  std::unordered_map<std::size_t, std::optional<std::size_t>>& LinkEndMemo() { return linkEnds_; }

 private:
  struct TFindState {
    std::size_t from = 0;
    std::size_t found = 0;
    bool valid = false;
  };

  std::string_view text_;
  std::map<std::string, TFindState, std::less<>> finds_;
  std::map<std::uint16_t, TFindState> unescapedFinds_;
  std::unordered_map<std::size_t, std::size_t> runEnds_;
  // Backquote runs by length: their start positions in ascending order.
  std::unordered_map<std::size_t, std::vector<std::size_t>> backquoteRuns_;
  bool backquotesIndexed_ = false;
  std::size_t lastGreater_ = std::string_view::npos;
  bool lastGreaterKnown_ = false;
  std::unordered_map<std::size_t, std::optional<std::size_t>> brackets_;
  std::unordered_map<std::size_t, TEmphasisResult> emphasis_;
  std::unordered_map<std::size_t, std::optional<std::size_t>> linkEnds_;
};

}  // namespace brisko::markdown
