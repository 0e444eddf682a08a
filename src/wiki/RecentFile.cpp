#include "wiki/RecentFile.h"

#include <algorithm>

#include "util/Unicode.h"

namespace brisko {

namespace {

auto Find(std::vector<std::string>& files, const std::string& path) {
  return std::find_if(files.begin(), files.end(),
                      [&](const std::string& f) { return unicode::equalsIgnoreAsciiCase(f, path); });
}

}  // namespace

void TRecentFile::Add(const std::string& path) {
  auto found = Find(FFiles, path);
  if (found != FFiles.end()) {
    std::rotate(FFiles.begin(), found, found + 1);
    return;
  }
  FFiles.insert(FFiles.begin(), path);
  if (FFiles.size() > FLimit) FFiles.resize(FLimit);
}

void TRecentFile::Replace(const std::string& old, const std::string& now) {
  const auto found = Find(FFiles, old);
  if (found == FFiles.end()) {
    Add(now);
    return;
  }
  std::vector<std::string> files;
  for (auto it = FFiles.begin(); it != FFiles.end(); ++it) {
    if (it == found)
      files.push_back(now);
    else if (!unicode::equalsIgnoreAsciiCase(*it, now))
      files.push_back(std::move(*it));
  }
  FFiles = std::move(files);
}

}  // namespace brisko
