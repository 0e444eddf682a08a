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
  // A listed file now lies at `now` (moved, or saved anew after it was deleted): `now` takes its
  // place, and an older entry of `now` goes. Added on top when `old` is not listed.
  void Replace(const std::string& old, const std::string& now);
  void Clear() { FFiles.clear(); }
  const std::vector<std::string>& Files() const { return FFiles; }

 private:
  std::vector<std::string> FFiles;
  std::size_t FLimit;
};

}  // namespace brisko
