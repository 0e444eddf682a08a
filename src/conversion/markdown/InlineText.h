#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/markdown/PositionMap.h"

namespace brisko::markdown {

// One text under the inline scan, with the answers of forward searches kept so that no
// opener searches the same stretch twice (a failed search remembers how far it looked).
class TInlineText {
 public:
  explicit TInlineText(std::string_view text) : text_(text) {}
  // Starts over on `text` as if newly made; the memos keep their memory for it.
  void Reset(std::string_view text);

  std::string_view Text() const { return text_; }
  std::size_t Size() const { return text_.size(); }
  char At(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

  // First occurrence of `needle` at or after `from`, or npos.
  std::size_t Find(std::string_view needle, std::size_t from);
  // First occurrence of `needle` at or after `from` that no backslash escapes (escaped
  // characters are skipped in pairs), or npos. `from` must follow a character that is no backslash.
  std::size_t FindUnescaped(char first, char second, std::size_t from);
  // End of a link destination written without angle brackets that starts at `from` (just
  // after "(" or white space): the first unescaped tag white space or ")" that closes no "("
  // opened since `from`, or npos. Answered for every start from one pass over the text.
  std::size_t DestinationEnd(std::size_t from);
  // Last position of a run of `ch` that starts at `pos`.
  std::size_t RunEnd(std::size_t pos);
  // Start of the closing run of a code span whose opening run of `length` backquotes starts
  // at `pos`, or npos.
  std::size_t CodeSpanClose(std::size_t pos, std::size_t length);
  // Whether a ">" occurs after `pos`.
  bool HasGreaterAfter(std::size_t pos);

  // Memo of the bracket matching: the position of the "]" that closes the "[" at `pos`.
  std::optional<std::optional<std::size_t>> KnownBracketEnd(std::size_t pos) const {
    if (unmatchedBrackets_.Has(pos)) return std::optional<std::size_t>();
    return brackets_.Get(pos);
  }
  // An unmatched "[" stays unmatched whoever asks, so it needs no more than a bit.
  void SetBracketEnd(std::size_t pos, std::optional<std::size_t> end) {
    memos_ = true;
    if (end)
      brackets_.Set(pos, end, text_.size());
    else
      unmatchedBrackets_.Add(pos, text_.size());
  }

  // Memo of emphasis searches by the start of the opening run. `Horizon` bounds what the
  // search looked at; `Simple` says it stepped over no code span, link or HTML.
  struct TEmphasisResult {
    bool Found = false;
    std::size_t Used = 0;
    std::size_t End = 0;
    std::size_t Horizon = 0;
    bool Simple = false;
  };
  // A result as the memo keeps it; `Known` is false for a run the search could not settle.
  struct TEmphasisSlot {
    std::uint32_t End = 0;
    std::uint32_t Horizon = 0;
    std::uint8_t Used = 0;
    bool Found = false;
    bool Simple = false;
    bool Known = false;
  };
  using TEmphasisResults = std::vector<std::pair<std::uint32_t, TEmphasisSlot>>;
  static TEmphasisSlot Compact(const TEmphasisResult& result) {
    std::uint32_t horizon =
        result.Horizon > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(result.Horizon);
    return TEmphasisSlot{static_cast<std::uint32_t>(result.End),
                         horizon,
                         static_cast<std::uint8_t>(result.Used),
                         result.Found,
                         result.Simple,
                         true};
  }

  // The remembered result, or one this text inherits from the text it lies in: a match
  // found there by a search that stayed inside this text and far enough from its start
  // sees the same characters here, so it holds here too.
  std::optional<TEmphasisResult> KnownEmphasis(std::size_t pos);
  void SetEmphasis(std::size_t pos, const TEmphasisResult& result) { StoreEmphasis(pos, Compact(result)); }
  // Results by position, stored at once.
  void SetEmphasis(const TEmphasisResults& results);
  // The results a match found for the runs inside it, in ascending positions. Only the
  // inner text reads them, while it is scanned, so they are held apart from the memo until
  // the next match replaces them; `results` receives the previous ones.
  void KeepInnerEmphasis(TEmphasisResults& results) {
    memos_ = true;
    innerEmphasis_->swap(results);
  }
  // Where those results are held: a store of the caller that outlives this text and serves
  // no other text at the same time, so its memory serves text after text.
  void SetInnerEmphasisStore(TEmphasisResults& store) {
    store.clear();
    innerEmphasis_ = &store;
  }

  // Whether a space or tab may come before a line break of this text (the scan's end trims them).
  bool BlankBeforeBreak() const { return blankBeforeBreak_; }
  void SetBlankBeforeBreak(bool value) { blankBeforeBreak_ = value; }

  // This text is `parent`'s text from `offset` on (the inner text of an emphasis).
  void SetParent(TInlineText* parent, std::size_t offset) {
    parent_ = parent;
    offset_ = offset;
  }

  // Memo of link recognition by the position of "[" (end of the link or nothing).
  std::optional<std::optional<std::size_t>> KnownLinkEnd(std::size_t pos) const { return linkEnds_.Get(pos); }
  void SetLinkEnd(std::size_t pos, std::optional<std::size_t> end) {
    memos_ = true;
    linkEnds_.Set(pos, end, text_.size());
  }

 private:
  // An optional position remembered per position (stored as 0: none, else the position plus 1).
  // Once it holds a sixteenth of its text's positions it becomes a table of the whole text,
  // written in order instead of scattered and not much larger than the hash table would grow.
  class TPositionMemo {
   public:
    std::optional<std::optional<std::size_t>> Get(std::size_t pos) const {
      const std::uint32_t* slot = dense_.empty() ? slots_.Find(pos) : &dense_[pos];
      if (!slot || *slot == kUnknown) return std::nullopt;
      if (*slot == 0) return std::optional<std::size_t>();
      return std::optional<std::size_t>(*slot - 1);
    }
    void Clear() {
      slots_.Clear();
      ClearKeeping(dense_);
    }
    void Set(std::size_t pos, std::optional<std::size_t> value, std::size_t textSize) {
      std::uint32_t stored = value ? static_cast<std::uint32_t>(*value + 1) : 0;
      if (!dense_.empty()) {
        dense_[pos] = stored;
        return;
      }
      slots_[pos] = stored;
      if (slots_.Size() > textSize / 16 + 64) {
        dense_.assign(textSize + 1, kUnknown);
        slots_.ForEach([&](std::size_t key, std::uint32_t kept) { dense_[key] = kept; });
        slots_ = TPositionMap<std::uint32_t>();
      }
    }

   private:
    static constexpr std::uint32_t kUnknown = UINT32_MAX;
    TPositionMap<std::uint32_t> slots_;
    std::vector<std::uint32_t> dense_;
  };
  const TEmphasisSlot* FindEmphasis(std::size_t pos) const;
  void StoreEmphasis(std::size_t pos, const TEmphasisSlot& slot);
  // A simple match of the run at `pos` whose search stayed before `limit`.
  std::optional<TEmphasisResult> InheritedEmphasis(std::size_t pos, std::size_t limit);

  struct TFindState {
    std::size_t from = 0;
    std::size_t found = 0;
    std::uint64_t generation = 0;  // the text it was made for: a state of another text is none
  };

  std::string_view text_;
  std::uint64_t generation_ = 1;  // counts the texts this object has been reset to
  bool memos_ = false;            // whether a memo below holds something since the last reset
  std::map<std::string, TFindState, std::less<>> finds_;
  std::map<std::uint16_t, TFindState> unescapedFinds_;
  TPositionMap<std::uint32_t> runEnds_;         // last position of the run, by its start
  std::vector<std::uint32_t> destinationEnds_;  // by start; empty until direct scans grow long
  std::size_t destinationScanned_ = 0;
  // Backquote runs as (length, start), in ascending order.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> backquoteRuns_;
  bool backquotesIndexed_ = false;
  std::size_t lastGreater_ = std::string_view::npos;
  bool lastGreaterKnown_ = false;
  TPositionMemo brackets_;
  TPositionBits unmatchedBrackets_;
  // Runs whose search failed: long texts of openers without closers keep one for each, and
  // only the fact counts. A position is in this or in `emphasis_`.
  TPositionBits failedEmphasis_;
  TPositionMap<TEmphasisSlot> emphasis_;
  TEmphasisResults ownInnerEmphasis_;
  TEmphasisResults* innerEmphasis_ = &ownInnerEmphasis_;  // newer than the memo where both hold a position
  TInlineText* parent_ = nullptr;
  std::size_t offset_ = 0;
  bool blankBeforeBreak_ = true;
  TPositionMemo linkEnds_;
};

}  // namespace brisko::markdown
