#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiConverter.h"

namespace brisko {

class TSettings;

// Back and forward through the pages shown in one wiki. Kept in the application settings under
// the wiki's path, never in the wiki file, so a wiki stays as any reader of the format expects.
class TNavigationHistory {
 public:
  static constexpr std::size_t kLimit = 200;

  // A page was shown: it becomes the newest entry and the entries ahead of it are dropped.
  // Showing the current page again changes nothing.
  void Visit(const std::string& title);
  bool CanGoBack() const { return FPosition > 0 && FPosition < FEntries.size(); }
  bool CanGoForward() const { return FPosition + 1 < FEntries.size(); }
  // Moves one entry and returns its title; none at either end.
  std::optional<std::string> Back();
  std::optional<std::string> Forward();
  std::optional<std::string> Current() const;
  const std::vector<std::string>& Entries() const { return FEntries; }
  std::size_t Position() const { return FPosition; }

  // Page commands: a renamed page keeps its entries, a deleted one loses them.
  void Renamed(const std::string& oldTitle, const std::string& newTitle);
  void Removed(const std::string& title);
  // Drops the entries of pages that are not in `titles` (after the wiki was changed elsewhere).
  void KeepOnly(const TPageList& titles);

  // One line with the position, then one page link per line. Text that is no history gives an
  // empty history.
  std::string Serialize() const;
  static TNavigationHistory Deserialize(std::string_view text);
  // The settings key of a wiki's history.
  static std::string SettingKey(const std::filesystem::path& wiki);
  // Through the application's settings store.
  void Save(const std::filesystem::path& wiki, TSettings& settings) const;
  static TNavigationHistory Load(const std::filesystem::path& wiki, const TSettings& settings);

 private:
  void RemoveIf(const std::function<bool(const std::string&)>& drop);
  std::vector<std::string> FEntries;
  std::size_t FPosition = 0;  // index of the current entry (0 when empty)
};

}  // namespace brisko
