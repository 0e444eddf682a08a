#include "macros/RegExApi.h"

#include "macros/EditorApi.h"
#include "util/Unicode.h"

namespace brisko::macros {

const Regex& TRegExApi::Compiled(const std::string& pattern, bool ignoreCase, bool multiLine) {
  // Editor text breaks lines with CR LF, so "$" must see a line end before a CR as well.
  std::uint32_t options =
      kRegexAnyCrlf | (ignoreCase ? kRegexCaseless : 0u) | (multiLine ? kRegexMultiline : 0u);
  if (!cached_ || cached_->pattern() != pattern || cachedOptions_ != options) {
    cached_.reset();
    cached_ = std::make_unique<Regex>(pattern, options);
    cachedOptions_ = options;
  }
  return *cached_;
}

bool TRegExApi::IsMatch(const std::string& input, const std::string& pattern, bool ignoreCase,
                        bool multiLine) {
  return Compiled(pattern, ignoreCase, multiLine).matches(input);
}

std::string TRegExApi::Match(const std::string& input, const std::string& pattern, bool ignoreCase,
                             bool multiLine) {
  const Regex& regex = Compiled(pattern, ignoreCase, multiLine);
  RegexMatch m(regex);
  FMatch = {};
  if (!regex.search(input, m)) return {};
  FMatch.success = true;
  std::string_view before(input.data(), m.begin());
  FMatch.index = static_cast<int>(unicode::utf16Length(before)) + 1;
  FMatch.length = static_cast<int>(unicode::utf16Length(m.str()));
  for (int g = 0; g <= regex.captureCount(); ++g) FMatch.groups.emplace_back(m.str(g));
  return FMatch.groups[0];
}

std::string TRegExApi::GroupValue(int index) const {
  if (index < 0 || index >= GroupCount()) {
    throw EMacroApiError("Group index out of range. [" + std::to_string(index) + "]");
  }
  return FMatch.groups[static_cast<std::size_t>(index)];
}

std::string TRegExApi::Replace(const std::string& input, const std::string& pattern,
                               const std::string& replacement, bool ignoreCase, bool multiLine) {
  return Compiled(pattern, ignoreCase, multiLine).replaceAll(input, replacement);
}

}  // namespace brisko::macros
