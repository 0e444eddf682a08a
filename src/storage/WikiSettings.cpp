/*
 * Generates the typed setting accessors and the key list from one .def file, and keeps the recent
 * files in numbered keys.
 */
#include "storage/WikiSettings.h"

namespace brisko {

// The accessor's name is also the stored key, so renaming an entry loses sight of values saved
// under the old name.
#define BRISKO_SETTING(Name, Codec, Default)                                    \
  Codec::Value TWikiSettings::Name() const {                                    \
    return Codec::FromText(ReadString(#Name, Codec::ToText(Default)), Default); \
  }                                                                             \
  void TWikiSettings::Set##Name(Codec::Param value) { WriteString(#Name, Codec::ToText(value)); }
#include "storage/WikiSettingsKeys.def"
#undef BRISKO_SETTING

const std::vector<TSettingKey>& TWikiSettings::Keys() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<TSettingKey> keys = {
#define BRISKO_SETTING(Name, Codec, Default) {#Name, Codec::kType, Codec::ToText(Default)},
#include "storage/WikiSettingsKeys.def"
#undef BRISKO_SETTING
  };
  return keys;
}

std::vector<std::string> TWikiSettings::RecentFiles() const {
  std::vector<std::string> files;
  for (int i = 0; i < kRecentFileCount; ++i) {
    std::string file = ReadString("RecentFile" + std::to_string(i), "");
    // Gaps close up: with only slots 0 and 2 filled, the result has two entries.
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

void TWikiSettings::SetRecentFiles(const std::vector<std::string>& files) {
  // Writes all ten slots, so three files also blank slots 3 to 9, and files past the tenth are
  // dropped.
  for (int i = 0; i < kRecentFileCount; ++i) {
    auto index = static_cast<std::size_t>(i);
    WriteString("RecentFile" + std::to_string(i), index < files.size() ? files[index] : std::string());
  }
}

}  // namespace brisko
