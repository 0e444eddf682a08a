#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "storage/Document.h"
#include "storage/PageHistory.h"
#include "storage/PageStore.h"
#include "storage/SchemaSettings.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko::testing {

// A fresh folder removed with the fixture.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("brisko-storage-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A new wiki in a temporary folder, open as `wiki_`.
class WikiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.path() / "test wiki.wiki";
    wiki_.Make(file_);
  }
  void TearDown() override { wiki_.Close(); }

  TPageStore Store() { return TPageStore(wiki_); }
  TPageHistory History() { return TPageHistory(wiki_); }
  TSchemaSettings Schema() { return TSchemaSettings(wiki_); }

  // Saves a page inside a transaction and returns its id.
  std::int32_t AddPage(const std::string& title, int sortOrder, const std::string& text = "",
                       TNotation notation = TNotation::Markdown) {
    TDocument page(wiki_);
    page.SetTitle(title);
    page.SetSortOrder(sortOrder);
    page.SetNotation(notation);
    page.SetContent(text);
    wiki_.Transaction([&] { page.Save(); });
    return page.Id();
  }

  static std::vector<std::string> Titles(const TDocumentList& pages) {
    std::vector<std::string> titles;
    for (const auto& page : pages) titles.push_back(page->Title());
    return titles;
  }

  std::vector<int> SortOrders() {
    std::vector<int> orders;
    for (const auto& page : Store().AllOrderBySortOrder()) orders.push_back(page->SortOrder());
    return orders;
  }

  std::string QueryText(const std::string& sql) {
    TStatement select(wiki_.Connection(), sql);
    return select.Step() ? select.ColumnText(0) : "<none>";
  }

  long long QueryInt(const std::string& sql) {
    TStatement select(wiki_.Connection(), sql);
    return select.Step() ? select.ColumnInt(0) : -1;
  }

  TempFolder folder_;
  std::filesystem::path file_;
  TWikiFile wiki_;
};

}  // namespace brisko::testing
