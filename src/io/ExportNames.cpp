#include "io/ExportNames.h"

#include <system_error>

namespace brisko {

namespace fs = std::filesystem;

namespace {

// Leaves a title at least this much of the 255 bytes a file name may take.
constexpr std::size_t kMaxExtensionBytes = 64;

bool IsForbiddenInFileName(unsigned char c) {
  return c <= 0x1F || c == 0x7F || c == '*' || c == ':' || c == '\\' || c == '/' || c == '?' || c == '"' ||
         c == '<' || c == '>' || c == '|';
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::string CleanExportFileName(const std::string& title) {
  std::string name = title;
  for (char& c : name) {
    if (IsForbiddenInFileName(static_cast<unsigned char>(c))) c = ' ';
  }
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool IsValidExportExtension(const std::string& extension) {
  if (extension.size() > kMaxExtensionBytes || extension.find("..") != std::string::npos) return false;
  for (char c : extension)
    if (IsForbiddenInFileName(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string ExportFileName(const std::string& title, const std::string& extension) {
  std::string base = CleanExportFileName(title);
  if (base.empty() || !IsPlainName(base + extension)) base = "page";
  return base + extension;
}

std::optional<fs::path> ResolveInside(const fs::path& destination, const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  std::error_code error;
  const fs::path folder = fs::canonical(destination, error);
  if (error) return std::nullopt;
  fs::path file = folder / name;
  // The joined path must still name one entry of the folder, whatever the name held.
  if (file.parent_path() != folder || file.filename() != name) return std::nullopt;
  return file;
}

}  // namespace brisko
