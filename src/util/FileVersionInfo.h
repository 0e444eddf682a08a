#pragma once

#include <filesystem>
#include <string>

namespace brisko {

// The product name, version and copyright a program file carries: a marked block of text that
// the build compiles into every program linking this unit. Empty texts when the file has none.
class TFileVersionInfo {
 public:
  void SetVersionInfo(const std::filesystem::path& file);

  const std::string& ProductName() const { return FProductName; }
  const std::string& ProductVersion() const { return FProductVersion; }
  const std::string& LegalCopyright() const { return FLegalCopyright; }

 private:
  std::string FProductName;
  std::string FProductVersion;
  std::string FLegalCopyright;
};

}  // namespace brisko
