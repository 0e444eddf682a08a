/*
 * Lists one level of folders once, at construction, and afterwards works only on the names kept in
 * memory. Folders added later are not noticed, and a choice can only fall on a name found then.
 */
#include "wiki/ResourceFolder.h"

#include <algorithm>

#include "util/Unicode.h"

namespace brisko {

namespace {

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    // Only A to Z change, so the bytes of UTF-8 characters pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

}  // namespace

TResourceFolder::TResourceFolder(std::filesystem::path appFolder, std::string subFolder,
                                 std::string defaultFolder)
    : FAppFolder(std::move(appFolder)),
      FDefaultFolder(std::move(defaultFolder)),
      FSubFolder(std::move(subFolder)) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(FAppFolder / FSubFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_directory(error)) continue;
    std::string name = it->path().filename().string();
    if (name == FDefaultFolder) FCurrentFolderName = name;
    FFolders.push_back(std::move(name));
  }
  // Names that differ only in case keep the order in which the directory gave them.
  std::stable_sort(FFolders.begin(), FFolders.end(),
                   [](const std::string& a, const std::string& b) { return AsciiLower(a) < AsciiLower(b); });
  // This has to follow the sort, so that the front is the first name alphabetically.
  if (FCurrentFolderName.empty() && !FFolders.empty()) FCurrentFolderName = FFolders.front();
}

void TResourceFolder::SetCurrentName(const std::string& name) {
  auto found = std::find_if(FFolders.begin(), FFolders.end(),
                            [&](const std::string& f) { return unicode::equalsIgnoreAsciiCase(f, name); });
  if (found != FFolders.end()) FCurrentFolderName = *found;
}

}  // namespace brisko
