// libFuzzer target: whatever a wiki stores as a title and an extension, the export either refuses
// the extension or builds a name that resolves to a file directly inside the destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/ExportNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first line is the extension, the rest the title.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  const std::string extension = cut == std::string::npos ? input : input.substr(0, cut);
  const std::string title = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  static const std::filesystem::path destination = std::filesystem::temp_directory_path();
  const std::string cleaned = brisko::CleanExportFileName(title);
  if (cleaned.find('/') != std::string::npos || brisko::CleanExportFileName(cleaned) != cleaned) std::abort();
  if (!brisko::IsValidExportExtension(extension)) return 0;
  const std::string name = brisko::ExportFileName(title, extension);
  const auto file = brisko::ResolveInside(destination, name);
  if (!file || file->parent_path() != std::filesystem::canonical(destination)) std::abort();
  if (file->lexically_normal().parent_path() != file->parent_path()) std::abort();
  return 0;
}
