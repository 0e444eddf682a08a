#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brisko {

// The engine's message for a pattern that does not compile, with the offset it names.
class ERegexError : public std::runtime_error {
 public:
  ERegexError(const std::string& message, std::size_t offset)
      : std::runtime_error(message), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Compile options; UTF mode is always on and invalid UTF-8 in subjects never matches instead of failing.
enum RegexOption : std::uint32_t {
  kRegexNone = 0,
  kRegexCaseless = 1u << 0,
  kRegexMultiline = 1u << 1,
  kRegexDotAll = 1u << 2,
  kRegexExtended = 1u << 3,
  kRegexAnchored = 1u << 4,  // match only at the start position
  kRegexUcp = 1u << 5,       // \w, \d, \s and \b by Unicode properties
  kRegexAnyCrlf = 1u << 6,   // CR, LF and CR LF all end a line for "^", "$" and "."
};

class Regex;

// Capture positions of the last successful search; reusable across searches of one pattern.
class RegexMatch {
 public:
  explicit RegexMatch(const Regex& regex);
  ~RegexMatch();
  RegexMatch(const RegexMatch&) = delete;
  RegexMatch& operator=(const RegexMatch&) = delete;

  bool matched(int group = 0) const;
  std::size_t begin(int group = 0) const;
  std::size_t end(int group = 0) const;
  std::size_t length(int group = 0) const { return end(group) - begin(group); }
  // The captured text inside the subject of the last search (empty when the group did not take part).
  std::string_view str(int group = 0) const;
  int groupCount() const { return count_; }

 private:
  friend class Regex;
  void* data_;
  std::string_view subject_;
  int count_ = 0;
};

// A compiled PCRE2 pattern (JIT where available). Compile once, search many times.
class Regex {
 public:
  explicit Regex(std::string_view pattern, std::uint32_t options = kRegexNone);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Finds the first match at or after `start`; fills `match` and returns true when found.
  bool search(std::string_view subject, std::size_t start, RegexMatch& match) const;
  bool search(std::string_view subject, RegexMatch& match) const { return search(subject, 0, match); }
  // Whether the pattern matches anywhere in the subject.
  bool matches(std::string_view subject) const;
  // Whether the pattern matches at exactly `start` (an anchored search).
  bool matchAt(std::string_view subject, std::size_t start, RegexMatch& match) const;
  // The subject with every match replaced; "$1", "${name}" and "$$" in `replacement` name groups
  // and a dollar sign. An invalid replacement throws ERegexError.
  std::string replaceAll(std::string_view subject, std::string_view replacement) const;

  const std::string& pattern() const { return pattern_; }
  int captureCount() const;
  // Number of the named group, or -1.
  int groupNumber(const std::string& name) const;

 private:
  friend class RegexMatch;
  bool run(void* code, std::string_view subject, std::size_t start, RegexMatch& match) const;
  void release();
  void* code_ = nullptr;
  // JIT ignores PCRE2_ANCHORED given at match time, so anchored matching gets its own compiled copy.
  mutable void* anchoredCode_ = nullptr;
  std::uint32_t flags_ = 0;
  bool anyCrlf_ = false;
  std::string pattern_;
};

}  // namespace brisko
