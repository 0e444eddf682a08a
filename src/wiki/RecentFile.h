#pragma once

#include <string>
#include <vector>

namespace brisko {

// The most recently opened wiki files, most recent first.
class TRecentFile {
 public:
  explicit TRecentFile(std::size_t limit) : FLimit(limit) {}

  // Moves a path already listed (ignoring ASCII letter case; the stored form stays) to the
  // top, or inserts it there and drops the oldest beyond the limit.
  void Add(const std::string& path);
  void Clear() { FFiles.clear(); }
  const std::vector<std::string>& Files() const { return FFiles; }

 private:
  std::vector<std::string> FFiles;
  std::size_t FLimit;
};

}  // namespace brisko
