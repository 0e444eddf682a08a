#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/Regex.h"

namespace brisko {

// A match as byte offsets into the searched text, with the spans of its groups.
struct TSearchMatch {
  std::size_t Start = 0;
  std::size_t Length = 0;
  std::vector<std::pair<std::size_t, std::size_t>> Groups;  // start and length; group 0 first

  std::size_t End() const { return Start + Length; }
};

// One of the editor's two search engines. Searches never cross a line break.
class TSearchEngine {
 public:
  virtual ~TSearchEngine() = default;

  // Compiles the pattern; an invalid regular expression throws ERegexError and leaves no pattern.
  virtual void SetPattern(const std::string& pattern, bool matchCase, bool wholeWord) = 0;
  const std::string& Pattern() const { return FPattern; }

  // The first match in `line` starting at or after `from` (offsets into `line`).
  virtual std::optional<TSearchMatch> FindInLine(std::string_view line, std::size_t from) const = 0;
  // The text that replaces `match` of `line` (the replacement syntax is the engine's).
  virtual std::string Replacement(std::string_view line, const TSearchMatch& match,
                                  std::string_view replaceText) const = 0;

  // Every non-overlapping match of a line, for the search marks; empty matches are left out.
  std::vector<TSearchMatch> FindAll(std::string_view line) const;

 protected:
  std::string FPattern;
  std::unique_ptr<Regex> FRegex;
  std::unique_ptr<RegexMatch> FMatch;
  // Runs the compiled pattern; fills `match` with the groups of the first match at or after `from`.
  std::optional<TSearchMatch> RunRegex(std::string_view line, std::size_t from) const;
  void Compile(const std::string& regex, std::uint32_t options);
};

// Literal text; match case and whole word.
class TPlainSearchEngine : public TSearchEngine {
 public:
  void SetPattern(const std::string& pattern, bool matchCase, bool wholeWord) override;
  std::optional<TSearchMatch> FindInLine(std::string_view line, std::size_t from) const override;
  std::string Replacement(std::string_view line, const TSearchMatch& match,
                          std::string_view replaceText) const override;

 private:
  bool FWholeWord = false;
};

// Perl-compatible expressions with Unicode character classes; match case only. In replacements
// "\n" is a line break (CR LF), "\t" a tab, "$1", "${1}" or "\1" a group and "$$" a dollar sign.
class TRegexSearchEngine : public TSearchEngine {
 public:
  void SetPattern(const std::string& pattern, bool matchCase, bool wholeWord) override;
  std::optional<TSearchMatch> FindInLine(std::string_view line, std::size_t from) const override;
  std::string Replacement(std::string_view line, const TSearchMatch& match,
                          std::string_view replaceText) const override;
};

// Whether `c` is part of a word for whole-word matching (letters, digits and "_").
bool IsWordCharAt(std::string_view text, std::size_t pos);
bool IsWordCharBefore(std::string_view text, std::size_t pos);

}  // namespace brisko
