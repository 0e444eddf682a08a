#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "storage/Document.h"
#include "storage/PageStore.h"
#include "storage/TempWiki.h"
#include "wiki/WikiSession.h"

namespace brisko::testing {

// A fresh folder, in memory where the system offers one: every imported page is its own
// transaction and syncs the disk, which would make a run of a thousand files crawl.
class IoFolder {
 public:
  IoFolder() {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::random_device random;
    path_ = base / ("brisko-io-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~IoFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A new, open wiki in a temporary folder, and helpers to fill it.
class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wiki_ = folder_.path() / "wiki" / "notes.wiki";
    std::filesystem::create_directories(wiki_.parent_path());
    session_.Create(wiki_);
  }
  void TearDown() override { session_.Leave(); }

  std::filesystem::path Write(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path, bytes);
    return path;
  }

  void AddPage(const std::string& title, const std::string& text = "",
               TNotation notation = TNotation::Markdown) {
    session_.AppendPage(title, notation, text);
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& page : session_.Pages()) titles.push_back(page->Title());
    return titles;
  }

  TDocument& Page(const std::string& title) {
    TDocument* page = session_.Pages().FindByTitle(title);
    if (!page) throw std::runtime_error("no page " + title);
    return *page;
  }

  // The text as stored in the file, not as cached in the list.
  std::string StoredText(const TDocument& page) {
    TDocument fresh = *TPageStore(session_.File()).FindById(page.Id());
    return fresh.Content();
  }

  IoFolder folder_;
  std::filesystem::path wiki_;
  TWikiSession session_;
};

}  // namespace brisko::testing
