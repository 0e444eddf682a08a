// libFuzzer target: any bytes opened as a wiki file are refused with EWikiOpenError or open;
// an opened wiki lists its pages and reads each one, or reports why it cannot, without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzDatabaseFile.h"
#include "storage/WikiFile.h"
#include "wiki/WikiSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = brisko::fuzz::MakeInputPath("brisko-fuzz-wiki", "fuzz.wiki");
  brisko::fuzz::WriteInput(path, data, size);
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
