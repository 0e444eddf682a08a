#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/Regex.h"

namespace brisko::macros {

// What a script sees as `RegEx`: PCRE patterns, with positions and lengths in UTF-16 units.
// The stored match lives on from one call, and one run, to the next.
class TRegExApi {
 public:
  bool IsMatch(const std::string& input, const std::string& pattern, bool ignoreCase, bool multiLine);
  std::string Match(const std::string& input, const std::string& pattern, bool ignoreCase, bool multiLine);
  bool Success() const { return FMatch.success; }
  std::string Value() const { return FMatch.success ? FMatch.groups[0] : std::string(); }
  // From 1; 0 when the stored match found nothing (or there is none yet).
  int Index() const { return FMatch.index; }
  int Length() const { return FMatch.length; }
  // The whole match counts as group 0; 0 when the stored match found nothing.
  int GroupCount() const { return static_cast<int>(FMatch.groups.size()); }
  // Throws EMacroApiError for an index outside the stored match's groups.
  std::string GroupValue(int index) const;
  std::string Replace(const std::string& input, const std::string& pattern, const std::string& replacement,
                      bool ignoreCase, bool multiLine);

 private:
  // The compiled pattern, kept while the same pattern and options come again (as in a loop).
  const Regex& Compiled(const std::string& pattern, bool ignoreCase, bool multiLine);

  struct StoredMatch {
    bool success = false;
    int index = 0;
    int length = 0;
    std::vector<std::string> groups;  // empty groups for those that took no part
  };
  StoredMatch FMatch;
  std::unique_ptr<Regex> cached_;
  std::uint32_t cachedOptions_ = 0;
};

}  // namespace brisko::macros
