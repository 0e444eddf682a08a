// libFuzzer target: any bytes opened as a wiki file are refused with EWikiOpenError or open;
// an opened wiki lists its pages and reads each one, or reports why it cannot, without crashing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "storage/WikiFile.h"
#include "wiki/WikiSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-fuzz-wiki-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern) / "fuzz.wiki";
  }();
  {
    std::filesystem::remove(path.string() + "-journal");
    std::filesystem::remove(path.string() + "-wal");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  brisko::TWikiSession session;
  try {
    session.Open(path);
  } catch (const brisko::EWikiOpenError&) {
    return 0;
  }
  for (const auto& page : session.Pages()) {
    page->Title();
    try {
      page->Content();
    } catch (const std::exception& error) {
      // A page whose text is gone is reported by the storage layer, with a message.
      if (*error.what() == '\0') std::abort();
    }
  }
  try {
    session.Leave();
  } catch (const std::exception&) {
    // Writing the last open page into a damaged file may fail; the failure is reported, not a crash.
  }
  return 0;
}
