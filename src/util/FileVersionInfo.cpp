#include "util/FileVersionInfo.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "Version.h"

namespace brisko {
namespace {

// The block lies in the program file as a marker followed by "name=value" fields, each ended by
// NUL, and an empty field. The marker is written in two halves everywhere else, so that the block
// is the only place of the file where the whole marker stands.
[[gnu::used]] const char kVersionBlock[] =
    "\x7f"
    "BriskoVersionInfo\x01" BRISKO_VERSION_BLOCK_FIELDS;
constexpr std::string_view kMarkerHead =
    "\x7f"
    "BriskoVersion";
constexpr std::string_view kMarkerTail = "Info\x01";

}  // namespace

void TFileVersionInfo::SetVersionInfo(const std::filesystem::path& file) {
  FProductName.clear();
  FProductVersion.clear();
  FLegalCopyright.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string marker = std::string(kMarkerHead) + std::string(kMarkerTail);
  const std::size_t at = bytes.find(marker);
  if (at == std::string::npos) return;
  for (std::size_t pos = at + marker.size(); pos < bytes.size();) {
    const std::size_t end = bytes.find('\0', pos);
    if (end == std::string::npos || end == pos) break;
    const std::string_view field(bytes.data() + pos, end - pos);
    const std::size_t eq = field.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view name = field.substr(0, eq);
      std::string value(field.substr(eq + 1));
      if (name == "ProductName")
        FProductName = std::move(value);
      else if (name == "ProductVersion")
        FProductVersion = std::move(value);
      else if (name == "LegalCopyright")
        FLegalCopyright = std::move(value);
    }
    pos = end + 1;
  }
}

}  // namespace brisko
