#include "app/RecentFile.h"

#include <algorithm>

namespace brisko {

namespace {

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

void TRecentFile::Add(const std::string& path) {
  auto found = std::find_if(FFiles.begin(), FFiles.end(), [&](const std::string& f) { return EqualsIgnoringAsciiCase(f, path); });
  if (found != FFiles.end()) {
    std::rotate(FFiles.begin(), found, found + 1);
    return;
  }
  FFiles.insert(FFiles.begin(), path);
  if (FFiles.size() > FLimit) FFiles.resize(FLimit);
}

}  // namespace brisko
