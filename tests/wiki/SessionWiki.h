#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/TempWiki.h"
#include "wiki/WikiSession.h"

namespace brisko::testing {

// A closed wiki file with pages "A", "B", ... (sort orders 10, 20, ...) holding `texts`.
inline std::filesystem::path MakeSessionWiki(const std::filesystem::path& path,
                                             const std::vector<std::string>& texts) {
  TWikiFile wiki;
  wiki.Make(path);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    TDocument page(wiki);
    page.SetTitle(std::string(1, static_cast<char>('A' + i)));
    page.SetSortOrder(static_cast<int>(i + 1) * 10);
    page.SetNotation(TNotation::Markdown);
    page.SetContent(texts[i]);
    page.Save();
  }
  return path;
}

// Runs SQL on the file through a connection of its own, as another program would.
inline void RunOutside(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline std::string QueryOutside(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value = "<none>";
  // Read-write, so that a transaction cut short by a crash is rolled back first, as any opener does.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

inline std::vector<std::string> VersionTexts(TWikiSession& session, std::int32_t pageId) {
  std::vector<std::string> texts;
  for (const TVersionInfo& info : session.History().VersionsOf(pageId))
    texts.push_back(session.History().VersionText(info.Version.Id));
  return texts;
}

}  // namespace brisko::testing
