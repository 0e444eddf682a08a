#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brisko {

// The selectable subfolders of "template" or "css" below the application folder, with the
// one chosen. Names are sorted and compared without regard to case.
class TResourceFolder {
 public:
  // Lists the subfolders of appFolder/subFolder; the default folder, else the first one,
  // becomes current. A missing folder gives an empty list.
  TResourceFolder(std::filesystem::path appFolder, std::string subFolder, std::string defaultFolder);

  const std::filesystem::path& AppFolder() const { return FAppFolder; }
  const std::string& CurrentName() const { return FCurrentFolderName; }
  // Takes effect only for a listed name; the listed spelling is kept.
  void SetCurrentName(const std::string& name);
  const std::vector<std::string>& Folders() const { return FFolders; }
  std::filesystem::path CurrentPath() const { return GetFolderPath(FCurrentFolderName); }
  std::filesystem::path GetFolderPath(const std::string& name) const {
    return FAppFolder / FSubFolder / name;
  }

 private:
  std::filesystem::path FAppFolder;
  std::string FCurrentFolderName;
  std::string FDefaultFolder;
  std::vector<std::string> FFolders;
  std::string FSubFolder;
};

}  // namespace brisko
