// libFuzzer target: any bytes as the application settings file are refused with a message or
// open; every setting then reads the same twice, and in an intact file a value written back reads
// as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/Statement.h"
#include "storage/WikiSettings.h"

namespace {

// Each setting as its accessors see it; a database error on the way is reported, not a crash.
// A damaged file may lose a write without a word (SQLite does not promise to notice every damage),
// so only an intact one must read back what was written.
bool Intact(brisko::TWikiSettings& settings) {
  try {
    brisko::TStatement check(settings.Connection(), "PRAGMA integrity_check;");
    return check.Step() && check.ColumnText(0) == "ok";
  } catch (const std::exception&) {
    return false;
  }
}

template <typename Codec, typename Read, typename Write>
void Check(Read read, Write write, typename Codec::Value defaultValue, bool intact) {
  try {
    const typename Codec::Value value = read();
    if (read() != value) std::abort();
    write(value);
    if (intact && read() != Codec::FromText(Codec::ToText(value), defaultValue)) std::abort();
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = [] {
    // Memory rather than disk: every write is flushed, and the disk is shared.
    const std::filesystem::path memory = "/dev/shm";
    std::string pattern =
        ((std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path()) /
         "brisko-fuzz-settings-XXXXXX")
            .string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern) / "settings.db";
  }();
  {
    std::filesystem::remove(path.string() + "-journal");
    std::filesystem::remove(path.string() + "-wal");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  using brisko::TWikiSettings;
  TWikiSettings settings;
  try {
    settings.Open(path);
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
    return 0;
  }
  const bool intact = Intact(settings);
#define BRISKO_SETTING(Name, Codec, Default)            \
  Check<brisko::Codec>([&] { return settings.Name(); }, \
                       [&](brisko::Codec::Param value) { settings.Set##Name(value); }, Default, intact);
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
