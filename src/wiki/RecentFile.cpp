#include "wiki/RecentFile.h"

#include <algorithm>

#include "util/Unicode.h"

namespace brisko {

void TRecentFile::Add(const std::string& path) {
  auto found = std::find_if(FFiles.begin(), FFiles.end(),
                            [&](const std::string& f) { return unicode::equalsIgnoreAsciiCase(f, path); });
  if (found != FFiles.end()) {
    std::rotate(FFiles.begin(), found, found + 1);
    return;
  }
  FFiles.insert(FFiles.begin(), path);
  if (FFiles.size() > FLimit) FFiles.resize(FLimit);
}

}  // namespace brisko
