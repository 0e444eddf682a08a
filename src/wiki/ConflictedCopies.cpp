#include "wiki/ConflictedCopies.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace brisko {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool IsConflictedCopyName(const std::string& wiki, const std::string& name) {
  const fs::path path(wiki);
  const std::string stem = path.stem().string();
  const std::string ext = path.extension().string();
  if (name == wiki || !EndsWith(name, ext) || name.size() <= stem.size() + ext.size()) return false;
  const std::string middle = name.substr(stem.size(), name.size() - stem.size() - ext.size());
  if (!StartsWith(name, stem)) return false;
  if (StartsWith(middle, ".sync-conflict-") || StartsWith(middle, "_conflict-")) return true;
  if (StartsWith(middle, " (") && EndsWith(middle, ")")) {
    const std::string inside = middle.substr(2, middle.size() - 3);
    return Lower(inside).find("conflicted copy") != std::string::npos || StartsWith(inside, "SFConflict ");
  }
  return false;
}

std::vector<fs::path> FindConflictedCopies(const fs::path& wiki) {
  std::vector<fs::path> copies;
  const std::string name = wiki.filename().string();
  std::error_code error;
  const fs::path folder = wiki.has_parent_path() ? wiki.parent_path() : fs::path(".");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (IsConflictedCopyName(name, entry.path().filename().string())) copies.push_back(entry.path());
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace brisko
