#pragma once

#include <string>
#include <vector>

#include "storage/SettingText.h"
#include "storage/Settings.h"

namespace brisko {

// The application settings store with one typed accessor pair per setting, each with its key and
// default, generated from WikiSettingsKeys.def: `bool ShowToc()` and `void SetShowToc(bool)`, and
// so on.
class TWikiSettings : public TSettings {
 public:
#define BRISKO_SETTING(Name, Codec, Default) \
  Codec::Value Name() const;                 \
  void Set##Name(Codec::Param value);
#include "storage/WikiSettingsKeys.def"
#undef BRISKO_SETTING

  // Every key of WikiSettingsKeys.def, in its order.
  static const std::vector<TSettingKey>& Keys();

  // "RecentFile0" to "RecentFile9": the non-empty ones in order; at most ten are stored.
  std::vector<std::string> RecentFiles() const;
  void SetRecentFiles(const std::vector<std::string>& files);
  static constexpr int kRecentFileCount = 10;
};

}  // namespace brisko
