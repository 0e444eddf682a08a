// libFuzzer target: any bytes as the application settings file are refused with a message or
// open; every setting then reads the same twice, and in an intact file a value written back reads
// as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "FuzzDatabaseFile.h"
#include "storage/WikiSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      brisko::fuzz::MakeInputPath("brisko-fuzz-settings", "settings.db");
  brisko::fuzz::WriteInput(path, data, size);
  using brisko::TWikiSettings;
  TWikiSettings settings;
  try {
    settings.Open(path);
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
    return 0;
  }
  const bool intact = brisko::fuzz::Intact(settings.Connection());
#define BRISKO_SETTING(Name, Codec, Default)                                                                \
  brisko::fuzz::CheckSetting<brisko::Codec>([&] { return settings.Name(); },                                \
                                            [&](brisko::Codec::Param value) { settings.Set##Name(value); }, \
                                            Default, intact);
#include "storage/WikiSettingsKeys.def"
#undef BRISKO_SETTING
  try {
    const auto files = settings.RecentFiles();
    if (files.size() > TWikiSettings::kRecentFileCount) std::abort();
    settings.SetRecentFiles(files);
    if (intact && settings.RecentFiles() != files) std::abort();
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
  }
  settings.Close();
  return 0;
}
