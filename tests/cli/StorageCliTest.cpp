/*
 * Checks the brisko-cli commands that create, list, change, search and sort the pages of a wiki
 * file. Each test starts without a wiki, makes one with "new", changes it through Ok or Run, and
 * reads the result back with Pages or "show". SQLite is used directly where the command line is
 * not enough: to look at the tables, set update times, make a foreign database or hold a lock.
 * Refused commands must leave the wiki as it was, with exit code 1 for a request that cannot be
 * met and 2 for a malformed command line.
 */
#include <sqlite3.h>
#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class StorageCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // The blank and the ampersand in the name would break a command whose path is not quoted for
    // the shell.
    wiki_ = (dir_ / "my wiki & notes.wiki").string();
  }

  // Runs a command that must succeed and returns its output.
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }

  // Each line holds the id, notation, sort order, read-only flag, protection flag and title,
  // parted by tabs and listed in sort order.
  std::string Pages() { return Ok({"pages", wiki_}); }

  std::string wiki_;
};

TEST_F(StorageCliTest, NewMakesAnEmptyWikiAndRefusesAnExistingFile) {
  EXPECT_EQ(Ok({"new", wiki_}), "");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(wiki_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> rows;
  // SQLite's own tables and indexes are left out. The rows are not sorted, so the comparison below
  // also depends on the order in which the tables were made.
  sqlite3_exec(
      db,
      "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' UNION ALL SELECT key || '=' || value "
      "FROM schemata",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"documents", "contents", "schemata", "AppName=Brisko",
                                            "DataVersion=1"}));
  EXPECT_EQ(Pages(), "");

  std::string before = ReadFile(wiki_);
  Result again = Run({"new", wiki_});
  EXPECT_EQ(again.code, 1);
  // rfind with position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(again.err.rfind("brisko-cli: ", 0), 0u) << again.err;
  EXPECT_EQ(ReadFile(wiki_), before);

  // A file that is no wiki must be kept as well.
  fs::path text = dir_ / "text.txt";
  WriteFile(text, "keep me");
  EXPECT_EQ(Run({"new", text.string()}).code, 1);
  EXPECT_EQ(ReadFile(text), "keep me");
}

TEST_F(StorageCliTest, AddListAndShowPages) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Home"}, "hello\r\nworld");
  Ok({"add", wiki_, "Puki", "--notation", "pukiwiki"}, "* head");
  // Plain takes position 2, right after Home, and pushes Puki to 3. The ids keep the order of
  // adding. The switch is written here with an equals sign.
  Ok({"add", wiki_, "Plain", "--notation=text", "--after", "Home"}, "");
  Ok({"add", wiki_, "日本語 page"}, "本文");
  EXPECT_EQ(Pages(),
            "1\tmarkdown\t1\t0\t0\tHome\n"
            "3\ttext\t2\t0\t0\tPlain\n"
            "2\tpukiwiki\t3\t0\t0\tPuki\n"
            "4\tmarkdown\t4\t0\t0\t日本語 page\n");
  EXPECT_EQ(Ok({"show", wiki_, "Home"}), "hello\r\nworld");
  EXPECT_EQ(Ok({"show", wiki_, "Plain"}), "");
  EXPECT_EQ(Ok({"show", wiki_, "日本語 page"}), "本文");
}

TEST_F(StorageCliTest, AddAfterPushesFollowingPagesOnlyUpToTheFirstGap) {
  Ok({"new", wiki_});
  for (const char* title : {"A", "B", "C"}) Ok({"add", wiki_, title});
  // Sorting numbers the pages 10, 20, 30 and so leaves gaps.
  Ok({"sort", wiki_, "--by", "title"});
  Ok({"add", wiki_, "X", "--after", "A"});
  // X already has 11, so Y takes 11 and X moves to 12. The next page is at 20, so the pushing ends
  // there.
  Ok({"add", wiki_, "Y", "--after", "A"});
  EXPECT_EQ(Pages(),
            "1\tmarkdown\t10\t0\t0\tA\n"
            "5\tmarkdown\t11\t0\t0\tY\n"
            "4\tmarkdown\t12\t0\t0\tX\n"
            "2\tmarkdown\t20\t0\t0\tB\n"
            "3\tmarkdown\t30\t0\t0\tC\n");
  // Without --after a page goes to the end: the highest order, 30, plus 1.
  Ok({"add", wiki_, "Z"});
  EXPECT_EQ(Pages().substr(Pages().rfind("6\t")), "6\tmarkdown\t31\t0\t0\tZ\n");
}

TEST_F(StorageCliTest, RefusedAndMalformedAdditions) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Home"});
  // Code 1 is for requests the wiki refuses, such as a taken or empty title, and 2 for arguments
  // that are wrong in themselves.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"add", wiki_, "Home"}, 1},
      {{"add", wiki_, ""}, 1},
      {{"add", wiki_, "New", "--after", "Missing"}, 1},
      {{"add", wiki_, "New", "--notation", "html"}, 2},
      {{"add", wiki_, "New", "--colour"}, 2},
      {{"add", wiki_}, 2},
      {{"add", wiki_, "New", "extra"}, 2},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
    EXPECT_EQ(r.err.rfind("brisko-cli: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(Pages(), "1\tmarkdown\t1\t0\t0\tHome\n");
}

TEST_F(StorageCliTest, SetChangesAPageInOneGo) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Home"}, "old");
  Ok({"add", wiki_, "Other"}, "other");
  Ok({"set", wiki_, "Home", "--text", "--notation", "pukiwiki", "--title", "Start", "--read-only", "on",
      "--protect", "on"},
     "new text");
  EXPECT_EQ(Pages(), "1\tpukiwiki\t1\t1\t1\tStart\n2\tmarkdown\t2\t0\t0\tOther\n");
  EXPECT_EQ(Ok({"show", wiki_, "Start"}), "new text");
  // --text with empty input stores an empty text. Protection was not named in this command and
  // stays on.
  Ok({"set", wiki_, "Start", "--read-only", "off", "--text"}, "");
  EXPECT_EQ(Pages(), "1\tpukiwiki\t1\t0\t1\tStart\n2\tmarkdown\t2\t0\t0\tOther\n");
  EXPECT_EQ(Ok({"show", wiki_, "Start"}), "");

  EXPECT_EQ(Run({"set", wiki_, "Start", "--title", "Start"}).code, 1);  // its own name is taken too
  // The title is taken, so the whole command is refused; the "show" below proves that "lost" was
  // not stored either.
  EXPECT_EQ(Run({"set", wiki_, "Start", "--title", "Other", "--text"}, "lost").code, 1);
  EXPECT_EQ(Run({"set", wiki_, "Missing", "--protect", "off"}).code, 1);
  EXPECT_EQ(Run({"set", wiki_, "Start", "--protect", "yes"}).code, 2);
  EXPECT_EQ(Ok({"show", wiki_, "Start"}), "");
  // Titles that differ only in case are different names, so this rename is allowed.
  Ok({"set", wiki_, "Start", "--title", "start"});
  EXPECT_EQ(Ok({"show", wiki_, "start"}), "");
}

TEST_F(StorageCliTest, DeleteRefusesReadOnlyAndProtectedPages) {
  Ok({"new", wiki_});
  for (const char* title : {"Keep", "Locked", "Gone"}) Ok({"add", wiki_, title}, title);
  Ok({"set", wiki_, "Keep", "--protect", "on"});
  Ok({"set", wiki_, "Locked", "--read-only", "on"});
  // One page is protected, one read-only and one does not exist; either flag alone is enough to
  // refuse.
  for (const char* title : {"Keep", "Locked", "Missing"}) {
    Result r = Run({"delete", wiki_, title});
    EXPECT_EQ(r.code, 1) << title;
    EXPECT_EQ(r.err.rfind("brisko-cli: ", 0), 0u);
  }
  Ok({"delete", wiki_, "Gone"});
  EXPECT_EQ(Pages(), "1\tmarkdown\t1\t0\t1\tKeep\n2\tmarkdown\t2\t1\t0\tLocked\n");
}

TEST_F(StorageCliTest, SearchPrintsMatchingTitlesInSortOrder) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Sale"}, "price 100% off");
  Ok({"add", wiki_, "Plain"}, "price 100 only");
  Ok({"add", wiki_, "Lines"}, "first\nTitle at start");
  Ok({"add", wiki_, "title only"}, "nothing");
  // The percent sign is an ordinary character, so "100%" finds Sale but not Plain. With --regex, ^
  // matches at the start of any line, which is how the second line of Lines is found. Case is
  // ignored unless --match-case is given, and an empty search finds nothing.
  struct Case {
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {{"100%"}, "Sale\n"},
      {{"PRICE"}, "Sale\nPlain\n"},
      {{"PRICE", "--match-case"}, ""},
      {{"^title", "--regex"}, "Lines\ntitle only\n"},
      {{"^title", "--regex", "--content-only"}, "Lines\n"},
      {{"^title", "--regex", "--titles-only"}, "title only\n"},
      {{"^title", "--regex", "--match-case"}, "title only\n"},
      {{""}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", wiki_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Ok(args), c.out) << c.options[0];
  }
  EXPECT_EQ(Run({"search", wiki_, "x", "--titles-only", "--content-only"}).code, 2);
  Result bad = Run({"search", wiki_, "(", "--regex"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("missing closing parenthesis"), std::string::npos) << bad.err;
}

TEST_F(StorageCliTest, SortRenumbersByTitleOrUpdateTime) {
  Ok({"new", wiki_});
  for (const char* title : {"b", "A", "a"}) Ok({"add", wiki_, title}, title);
  Ok({"sort", wiki_, "--by", "title"});
  // "A" and "a" differ only in case and still have a fixed order, which --desc turns round along
  // with the rest.
  EXPECT_EQ(Pages(), "2\tmarkdown\t10\t0\t0\tA\n3\tmarkdown\t20\t0\t0\ta\n1\tmarkdown\t30\t0\t0\tb\n");
  Ok({"sort", wiki_, "--by", "title", "--desc"});
  EXPECT_EQ(Pages(), "1\tmarkdown\t10\t0\t0\tb\n3\tmarkdown\t20\t0\t0\ta\n2\tmarkdown\t30\t0\t0\tA\n");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(wiki_.c_str(), &db), SQLITE_OK);
  // The pages were added within moments of each other, so their times are set apart by hand: id 3
  // gets 2001-01-03 and is the newest.
  sqlite3_exec(db, "UPDATE contents SET updated_at = '2001-01-0' || id || ' 00:00:00'", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  Ok({"sort", wiki_, "--by", "updated", "--desc"});
  EXPECT_EQ(Pages(), "3\tmarkdown\t10\t0\t0\ta\n2\tmarkdown\t20\t0\t0\tA\n1\tmarkdown\t30\t0\t0\tb\n");
  EXPECT_EQ(Run({"sort", wiki_}).code, 2);
  EXPECT_EQ(Run({"sort", wiki_, "--by", "size"}).code, 2);
}

TEST_F(StorageCliTest, EveryCommandRefusesFilesThatAreNoWikiWithoutChangingThem) {
  fs::path text = dir_ / "notes.wiki";
  WriteFile(text, "Just a text file that happens to carry the wiki extension.\n");
  // This one is a real SQLite database and even has a documents table, so neither the file format
  // nor that table name may be enough to pass as a wiki.
  fs::path foreign = dir_ / "foreign.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  sqlite3_exec(
      db,
      "CREATE TABLE documents (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO documents VALUES (1, 'x');",
      nullptr, nullptr, nullptr);
  sqlite3_close(db);
  fs::path missing = dir_ / "missing.wiki";
  for (const fs::path& file : {text, foreign, missing}) {
    std::string before = fs::exists(file) ? ReadFile(file) : "";
    const std::vector<std::vector<std::string>> commands = {
        {"pages", file.string()},
        {"add", file.string(), "x"},
        {"show", file.string(), "x"},
        {"set", file.string(), "x", "--protect", "on"},
        {"delete", file.string(), "x"},
        {"search", file.string(), "x"},
        {"sort", file.string(), "--by", "title"},
    };
    for (const auto& args : commands) {
      Result r = Run(args, "text");
      EXPECT_EQ(r.code, 1) << args[0] << " " << file;
      EXPECT_EQ(r.err.rfind("brisko-cli: ", 0), 0u) << r.err;
      // The first line break must be the last character, so the message is exactly one line.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // Opening a path that does not exist must not create a file there.
    if (file == missing)
      EXPECT_FALSE(fs::exists(file));
    else
      EXPECT_EQ(ReadFile(file), before);
  }
}

TEST_F(StorageCliTest, LockedWikiIsRefusedWithAClearMessage) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Home"}, "text");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(wiki_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE reserves the right to write, so the add below cannot get it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Result write = Run({"add", wiki_, "New"});
  EXPECT_EQ(write.code, 1);
  EXPECT_NE(write.err.find("locked by another process"), std::string::npos) << write.err;
  // The first transaction must end before the next begins. BEGIN EXCLUSIVE shuts out readers too,
  // so even listing the pages fails.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Result read = Run({"pages", wiki_});
  EXPECT_EQ(read.code, 1);
  EXPECT_NE(read.err.find("locked by another process"), std::string::npos) << read.err;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Once the lock is gone the wiki works again, and the refused "New" is not in it.
  EXPECT_EQ(Pages(), "1\tmarkdown\t1\t0\t0\tHome\n");
}

}  // namespace

namespace {

using namespace clitest;

// Takes over SetUp, Ok and the wiki path and only gives these tests a suite name of their own.
class PageInputCliTest : public StorageCliTest {};

TEST_F(PageInputCliTest, TitlesMustBeOneLineOfText) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Home"}, "text");
  const std::string before = ReadFile(wiki_);
  const struct {
    std::string title;
    std::string reason;
  } cases[] = {
      {"a\tb", "it contains a tab"},
      {"a\nb", "it contains a line break"},
      {"a\r", "it contains a line break"},
      {"a\u2028b", "it contains a line break"},
      {"bell\a", "it contains a control character"},
      {"del\x7f", "it contains a control character"},
      {"c1\u0085", "it contains a control character"},
      {"bad \xff utf-8", "it is not valid UTF-8 text"},
  };
  for (const auto& c : cases) {
    // The rule must hold for both ways a title gets into the wiki, adding and renaming.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", wiki_, c.title},
          std::vector<std::string>{"set", wiki_, "Home", "--title", c.title}}) {
      Result r = Run(args, "text");
      EXPECT_EQ(r.code, 1) << args[0] << " " << c.title;
      EXPECT_EQ(r.err, "brisko-cli: The page name cannot be used: " + c.reason + ".\n") << args[0];
    }
  }
  // Comparing inside EXPECT_TRUE keeps the bytes of the database out of a failure message.
  EXPECT_TRUE(ReadFile(wiki_) == before);
  Ok({"add", wiki_, "日本語 — fine ☺"}, "text");
}

TEST_F(PageInputCliTest, TextThatIsNotUtf8IsDecodedAsImportedFilesAre) {
  Ok({"new", wiki_});
  // Valid UTF-8 is stored byte for byte, a byte-order mark too; code page 932 becomes UTF-8.
  const struct {
    std::string input, stored;
  } cases[] = {
      {"plain\r\ntext", "plain\r\ntext"},
      {"\xEF\xBB\xBFwith mark", "\xEF\xBB\xBFwith mark"},
      {"\x82\xa0\x82\xa2\x93\xfa\x96\x7b", "あい日本"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string title = "page " + std::to_string(++n);
    Ok({"add", wiki_, title}, c.input);
    EXPECT_EQ(Ok({"show", wiki_, title}), c.stored) << title;
    // The input is doubled so that the stored text must differ from what add left there. With the
    // byte-order mark this also puts a second mark in the middle, which must be kept.
    Ok({"set", wiki_, title, "--text"}, c.input + c.input);
    EXPECT_EQ(Ok({"show", wiki_, title}), c.stored + c.stored) << title;
  }
}

}  // namespace
