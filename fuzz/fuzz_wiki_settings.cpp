// libFuzzer target: any bytes as a wiki file are refused with EWikiOpenError or open; every per-wiki
// setting then reads the same twice, and in an intact file a value written back reads as written.
#include <cstddef>
#include <cstdint>

#include "FuzzDatabaseFile.h"
#include "storage/SchemaSettings.h"
#include "storage/WikiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = brisko::fuzz::MakeInputPath("brisko-fuzz-schemata", "fuzz.wiki");
  brisko::fuzz::WriteInput(path, data, size);
  brisko::TWikiFile file;
  try {
    file.Open(path);
  } catch (const brisko::EWikiOpenError&) {
    return 0;
  }
  brisko::TSchemaSettings settings(file);
  const bool intact = brisko::fuzz::Intact(file.Connection());
#define BRISKO_SETTING(Name, Codec, Default)                                                                \
  brisko::fuzz::CheckSetting<brisko::Codec>([&] { return settings.Name(); },                                \
                                            [&](brisko::Codec::Param value) { settings.Set##Name(value); }, \
                                            Default, intact);
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING
  file.Close();
  return 0;
}
