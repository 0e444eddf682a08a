#include "util/FileVersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Version.h"

namespace brisko {
namespace {

TEST(FileVersionInfoTest, ReadsTheBlockCompiledIntoTheProgramFile) {
  TFileVersionInfo info;
  info.SetVersionInfo("/proc/self/exe");
  EXPECT_EQ(info.ProductName(), version::kProductName);
  EXPECT_EQ(info.ProductVersion(), version::kVersion);
  EXPECT_EQ(info.LegalCopyright(), version::kCopyright);
}

TEST(FileVersionInfoTest, AFileWithoutTheBlockOrNoFileGivesEmptyTexts) {
  const auto plain = std::filesystem::temp_directory_path() / "brisko-version-plain.txt";
  std::ofstream(plain) << "ProductName=Other\n";
  TFileVersionInfo info;
  info.SetVersionInfo("/proc/self/exe");
  for (const auto& file : {plain, std::filesystem::path("/nonexistent/brisko")}) {
    info.SetVersionInfo(file);
    EXPECT_EQ(info.ProductName(), "") << file;
    EXPECT_EQ(info.ProductVersion(), "") << file;
    EXPECT_EQ(info.LegalCopyright(), "") << file;
  }
  std::filesystem::remove(plain);
}

}  // namespace
}  // namespace brisko
