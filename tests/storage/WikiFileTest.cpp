#include <sqlite3.h>

#include "TempWiki.h"
#include "storage/WikiFile.h"

namespace brisko::testing {
namespace {

class WikiFileTest : public ::testing::Test {
 protected:
  void TearDown() override { wiki_.Close(); }

  TSchemaSettings Schema() { return TSchemaSettings(wiki_); }

  // A database made with the given statements, outside the program's own layer.
  std::filesystem::path Database(const std::string& name, const std::string& sql) {
    std::filesystem::path path = folder_.path() / name;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return path;
  }

  std::filesystem::path Wiki(const std::string& name, const std::string& appName,
                             const std::string& version) {
    return Database(
        name,
        "CREATE TABLE schemata (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO schemata VALUES ('AppName', '" +
            appName + "');" +
            (version.empty() ? "" : "INSERT INTO schemata VALUES ('DataVersion', '" + version + "');"));
  }

  // Opening must fail with `kind` and leave the file byte for byte and in time as it was.
  void ExpectRefused(const std::filesystem::path& path, TWikiOpenError kind) {
    std::string before = ReadBytes(path);
    auto time = std::filesystem::last_write_time(path);
    try {
      wiki_.Open(path);
      ADD_FAILURE() << path << " was accepted";
    } catch (const EWikiOpenError& e) {
      EXPECT_EQ(e.kind(), kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), time);
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal"));
  }

  TempFolder folder_;
  TWikiFile wiki_;
};

TEST_F(WikiFileTest, AcceptsAWikiMadeByMake) {
  std::filesystem::path path = folder_.path() / "ok.wiki";
  wiki_.Make(path);
  wiki_.Connection().Close();
  wiki_.Open(path);
  EXPECT_EQ(wiki_.Connection().Path(), path);
  EXPECT_EQ(Schema().DataVersion(), 1);
}

TEST_F(WikiFileTest, MissingFileIsRefusedAndNotCreated) {
  std::filesystem::path path = folder_.path() / "none.wiki";
  try {
    wiki_.Open(path);
    ADD_FAILURE();
  } catch (const EWikiOpenError& e) {
    EXPECT_EQ(e.kind(), TWikiOpenError::Missing);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WikiFileTest, ForeignFilesAreRefusedUnchanged) {
  std::filesystem::path text = folder_.path() / "notes.wiki";
  WriteBytes(text, "This is plain text, long enough to look like a header of something.\n");
  ExpectRefused(text, TWikiOpenError::NotDatabase);

  std::filesystem::path empty = folder_.path() / "empty.wiki";
  WriteBytes(empty, "");
  ExpectRefused(empty, TWikiOpenError::NotWiki);

  ExpectRefused(Database("other.db",
                         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                         "INSERT INTO notes VALUES (1, 'x');"),
                TWikiOpenError::NotWiki);
  ExpectRefused(Wiki("lower.wiki", "brisko", "1"), TWikiOpenError::OtherApplication);
  ExpectRefused(Wiki("v2.wiki", "Brisko", "2"), TWikiOpenError::UnsupportedVersion);
  ExpectRefused(Wiki("v0.wiki", "Brisko", ""), TWikiOpenError::UnsupportedVersion);
  ExpectRefused(Wiki("vabc.wiki", "Brisko", "abc"), TWikiOpenError::UnsupportedVersion);
}

TEST_F(WikiFileTest, FileLockedByAnotherConnectionIsRefusedUnchanged) {
  std::filesystem::path path = folder_.path() / "locked.wiki";
  wiki_.Make(path);
  wiki_.Connection().Close();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string before = ReadBytes(path);
  try {
    wiki_.Open(path);
    ADD_FAILURE();
  } catch (const EWikiOpenError& e) {
    EXPECT_EQ(e.kind(), TWikiOpenError::Locked);
    EXPECT_NE(std::string(e.what()).find("locked by another process"), std::string::npos);
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(wiki_.Connection().IsOpen());
}

TEST_F(WikiFileTest, RefusalKeepsTheWikiThatIsOpen) {
  std::filesystem::path good = folder_.path() / "good.wiki";
  wiki_.Make(good);
  EXPECT_THROW(wiki_.Open(folder_.path() / "none.wiki"), EWikiOpenError);
  EXPECT_EQ(wiki_.Connection().Path(), good);
  EXPECT_EQ(Schema().AppName(), "Brisko");
}

TEST_F(WikiFileTest, MakeOnAFileThatIsNoDatabaseFailsAndClosesTheConnection) {
  std::filesystem::path text = folder_.path() / "notes.wiki";
  WriteBytes(text, "This is plain text, long enough to look like a header of something.\n");
  std::string before = ReadBytes(text);
  EXPECT_THROW(wiki_.Make(text), EDatabaseError);
  EXPECT_FALSE(wiki_.Connection().IsOpen());
  EXPECT_EQ(ReadBytes(text), before);
}

}  // namespace
}  // namespace brisko::testing
