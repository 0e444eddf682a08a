/*
 * Compiles patterns with PCRE2 and runs them over byte strings. A Regex owns its compiled code and
 * a RegexMatch owns the result block; both keep them as void pointers, cast back here, so the
 * header needs no PCRE2 include. Searches pass through run(), which notes the subject and the
 * group count in the match, and the accessors then read offsets from PCRE2's own vector. The match
 * stores only a view, so the subject's bytes must outlive any use of str().
 */
#include "util/Regex.h"

// Selects the 8-bit library and must stand before the include.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace brisko {
namespace {

pcre2_code* code(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* data(void* p) { return static_cast<pcre2_match_data*>(p); }

std::string errorText(int code);

pcre2_code* compile(std::string_view pattern, std::uint32_t flags, bool anyCrlf) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_compile_context* context = nullptr;
  // Without a context PCRE2 uses the newline convention it was built with. Freeing the null
  // context below is harmless.
  if (anyCrlf) {
    context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  }
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                       &error, &offset, context);
  pcre2_compile_context_free(context);
  if (!compiled) throw ERegexError(errorText(error), offset);
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is absent
  return compiled;
}

// A negative count means PCRE2 has no message for the code or the buffer is too small, so the bare
// number is reported.
std::string errorText(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  return n < 0 ? "regular expression error " + std::to_string(code)
               : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace

Regex::Regex(std::string_view pattern, std::uint32_t options) : pattern_(pattern) {
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options & kRegexCaseless) flags |= PCRE2_CASELESS;
  if (options & kRegexMultiline) flags |= PCRE2_MULTILINE;
  if (options & kRegexDotAll) flags |= PCRE2_DOTALL;
  if (options & kRegexExtended) flags |= PCRE2_EXTENDED;
  if (options & kRegexAnchored) flags |= PCRE2_ANCHORED;
  if (options & kRegexUcp) flags |= PCRE2_UCP;
  // Kept with the newline choice so that matchAt() can later compile the same pattern again.
  flags_ = flags;
  anyCrlf_ = (options & kRegexAnyCrlf) != 0;
  code_ = compile(pattern, flags, anyCrlf_);
}

void Regex::release() {
  if (code_) pcre2_code_free(code(code_));
  if (anchoredCode_) pcre2_code_free(code(anchoredCode_));
  code_ = anchoredCode_ = nullptr;
}

Regex::~Regex() { release(); }

Regex::Regex(Regex&& other) noexcept
    : code_(other.code_),
      anchoredCode_(other.anchoredCode_),
      flags_(other.flags_),
      anyCrlf_(other.anyCrlf_),
      pattern_(std::move(other.pattern_)) {
  // Both pointers are cleared so that the moved-from object's destructor does not free the code a
  // second time.
  other.code_ = other.anchoredCode_ = nullptr;
}

Regex& Regex::operator=(Regex&& other) noexcept {
  if (this != &other) {
    release();
    code_ = other.code_;
    anchoredCode_ = other.anchoredCode_;
    flags_ = other.flags_;
    anyCrlf_ = other.anyCrlf_;
    pattern_ = std::move(other.pattern_);
    other.code_ = other.anchoredCode_ = nullptr;
  }
  return *this;
}

int Regex::captureCount() const {
  std::uint32_t n = 0;
  pcre2_pattern_info(code(code_), PCRE2_INFO_CAPTURECOUNT, &n);
  return static_cast<int>(n);
}

int Regex::groupNumber(const std::string& name) const {
  int n = pcre2_substring_number_from_name(code(code_), reinterpret_cast<PCRE2_SPTR>(name.c_str()));
  // PCRE2 answers with a negative code for an unknown name and also for one that several groups
  // share.
  return n < 0 ? -1 : n;
}

bool Regex::run(void* compiled, std::string_view subject, std::size_t start, RegexMatch& match) const {
  match.subject_ = subject;
  // Reset before any early return, so a failed search leaves no groups from the previous one. A
  // start equal to the size is still tried, since a pattern may match the empty text there.
  match.count_ = 0;
  if (start > subject.size()) return false;
  int rc = pcre2_match(code(compiled), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, 0,
                       data(match.data_), nullptr);
  if (rc <= 0) return false;  // no match, or a resource limit: treated as no match
  // This is the highest group that took part plus one: "(a)|(b)" gives 2 on "a" and 3 on "b",
  // where group 1 stays unset.
  match.count_ = rc;
  return true;
}

bool Regex::search(std::string_view subject, std::size_t start, RegexMatch& match) const {
  return run(code_, subject, start, match);
}

// The anchored copy is compiled on the first call and kept, although the method is const. It has
// the same groups, so a match made for this Regex fits it too.
bool Regex::matchAt(std::string_view subject, std::size_t start, RegexMatch& match) const {
  if (!anchoredCode_) anchoredCode_ = compile(pattern_, flags_ | PCRE2_ANCHORED, anyCrlf_);
  return run(anchoredCode_, subject, start, match);
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
  const std::uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  std::string out(subject.size() + replacement.size() + 64, '\0');
  for (;;) {
    // Set anew on each pass, because PCRE2 overwrites it with the length written or needed.
    PCRE2_SIZE length = out.size();
    const char* text = subject.data() ? subject.data() : "";
    int rc = pcre2_substitute(code(code_), reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0, options,
                              nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()),
                              replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc == PCRE2_ERROR_NOMEMORY) {
      out.assign(length, '\0');  // the length needed, told by the overflow option
      continue;
    }
    if (rc < 0) throw ERegexError(errorText(rc), 0);
    // On success the length leaves out the closing NUL, so this trims the spare room.
    out.resize(length);
    return out;
  }
}

// Allocates a result block on every call; repeated searches are cheaper through search() with one
// RegexMatch.
bool Regex::matches(std::string_view subject) const {
  RegexMatch match(*this);
  return search(subject, 0, match);
}

RegexMatch::RegexMatch(const Regex& regex)
    : data_(pcre2_match_data_create_from_pattern(code(regex.code_), nullptr)) {}

RegexMatch::~RegexMatch() { pcre2_match_data_free(data(data_)); }

bool RegexMatch::matched(int group) const {
  // Also covers trailing groups that took no part, as they lie beyond the count.
  if (group < 0 || group >= count_) return false;
  return pcre2_get_ovector_pointer(data(data_))[2 * group] != PCRE2_UNSET;
}

// An unset group yields 0, which is also a valid position; matched() tells them apart.
std::size_t RegexMatch::begin(int group) const {
  return matched(group) ? pcre2_get_ovector_pointer(data(data_))[2 * group] : 0;
}

std::size_t RegexMatch::end(int group) const {
  return matched(group) ? pcre2_get_ovector_pointer(data(data_))[2 * group + 1] : 0;
}

std::string_view RegexMatch::str(int group) const {
  if (!matched(group)) return {};
  return subject_.substr(begin(group), end(group) - begin(group));
}

}  // namespace brisko
