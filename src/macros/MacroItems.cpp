#include "macros/MacroItems.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "util/Unicode.h"

namespace brisko::macros {

namespace {

namespace fs = std::filesystem;

// The first UTF-16 unit of a code point decides its place against a different code point.
char32_t Utf16Key(char32_t cp) { return cp > 0xFFFF ? 0xD800 + ((cp - 0x10000) >> 10) : cp; }

std::vector<fs::path> MacroFiles(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw std::runtime_error("Directory not found. " + folder);
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file(error) &&
        unicode::equalsIgnoreAsciiCase(entry.path().extension().string(), ".md")) {
      files.push_back(entry.path());
    }
  }
  // Listed by name, so which of two files with the same Id wins does not depend on the file system.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool Utf16Less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t n, m;
    char32_t x = unicode::decode(a, i, &n), y = unicode::decode(b, j, &m);
    if (x != y) {
      char32_t kx = Utf16Key(x), ky = Utf16Key(y);
      return kx != ky ? kx < ky : x < y;
    }
    i += n;
    j += m;
  }
  return i == a.size() && j < b.size();
}

const TMacro* TMacroItems::Find(const std::string& id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TMacroItems::SortedIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, macro] : items_) ids.push_back(id);
  std::sort(ids.begin(), ids.end(), Utf16Less);
  return ids;
}

void TMacroItems::AddCategory(const std::string& category) {
  auto less = [](const std::string& a, const std::string& b) {
    return unicode::compareIgnoreCaseLocale(a, b) < 0;
  };
  auto it = std::lower_bound(categorys_.begin(), categorys_.end(), category, less);
  if (it != categorys_.end() && unicode::compareIgnoreCaseLocale(*it, category) == 0) return;
  categorys_.insert(it, category);
}

void TMacroItems::Load(const std::string& folder) {
  error_.clear();
  categorys_.clear();
  items_.clear();
  for (const fs::path& file : MacroFiles(folder)) {
    const std::string path = file.string();
    auto macro = std::make_unique<TMacro>();
    try {
      macro->LoadFromFile(path);
    } catch (const std::exception& e) {
      error_ += std::string(e.what()) + "\r\n";
      continue;
    }
    if (macro->Id.empty()) {
      error_ += "ID not defined. " + path + "\r\n";
    } else if (macro->Name.empty()) {
      error_ += "Name not defined. " + path + "\r\n";
    } else if (macro->Code.empty()) {
      error_ += "Code not defined. " + path + "\r\n";
    } else if (items_.count(macro->Id)) {
      error_ += "Id duplicate[" + macro->Id + "]. " + path + "\r\n";
    } else {
      AddCategory(macro->Category);
      std::string id = macro->Id;
      items_.emplace(std::move(id), std::move(macro));
    }
  }
}

}  // namespace brisko::macros
