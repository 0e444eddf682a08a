// Damaged, read-only, locked and full wikis: every command says what is wrong and with which file,
// and the file keeps every byte.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

// Every command that opens a wiki; the writing ones first.
const std::vector<std::vector<std::string>> kWritingCommands = {
    {"add", "New"},
    {"set", "Home", "--text"},
    {"set", "Home", "--title", "Renamed"},
    {"set", "Home", "--protect", "on"},
    {"delete", "Home"},
    {"sort", "--by", "title"},
    {"sort", "--by", "updated", "--desc"},
};
const std::vector<std::vector<std::string>> kReadingCommands = {
    {"pages"}, {"show", "Home"}, {"search", "text"}, {"render", "Home"}};

std::vector<std::string> WithFile(std::vector<std::string> command, const std::string& file) {
  command.insert(command.begin() + 1, file);
  return command;
}

class BadFileCliTest : public CliTest {
 protected:
  // A wiki with a few pages, large enough to span many database pages.
  fs::path MakeWiki(const std::string& name) {
    fs::path path = dir_ / name;
    EXPECT_EQ(Run({"new", path.string()}).code, 0);
    EXPECT_EQ(Run({"add", path.string(), "Home"}, "text of home").code, 0);
    std::string long_text;
    for (int i = 0; i < 3000; ++i) long_text += "line " + std::to_string(i) + " of a long page\n";
    EXPECT_EQ(Run({"add", path.string(), "Long"}, long_text).code, 0);
    return path;
  }

  void Sql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }

  // Runs `command` on `file`, expecting a one-line message holding `reason` and the file's name,
  // and the file unchanged.
  void ExpectRefused(const std::vector<std::string>& command, const fs::path& file, const std::string& reason,
                     const std::string& prefix = "") {
    const std::string before = ReadFile(file);
    Result r = RunWith(prefix, WithFile(command, file.string()));
    std::string what = command[0] + " on " + file.filename().string();
    EXPECT_EQ(r.code, 1) << what;
    EXPECT_EQ(r.err.rfind("brisko-cli: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << what << ": " << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << what << ": " << r.err;
    EXPECT_EQ(r.err.find("SQL"), std::string::npos) << what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    EXPECT_TRUE(ReadFile(file) == before) << what << " changed the file";
    EXPECT_FALSE(fs::exists(file.string() + "-journal")) << what;
  }

  // Runs brisko-cli behind a shell prefix (environment or a change of user).
  Result RunWith(const std::string& prefix, const std::vector<std::string>& args,
                 const std::string& input = "text") {
    if (prefix.empty()) return Run(args, input);
    WriteFile(dir_ / "stdin", input);
    std::string command = prefix + " " + ShellQuote(BRISKO_CLI_PATH);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    command += " <" + ShellQuote((dir_ / "stdin").string()) + " >" + ShellQuote((dir_ / "stdout").string()) +
               " 2>" + ShellQuote((dir_ / "stderr").string());
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir_ / "stdout"),
            ReadFile(dir_ / "stderr")};
  }

  // Root writes to any file whatever its mode, so a read-only file is tried as an ordinary user.
  static std::string AsOrdinaryUser() {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  }
};

TEST_F(BadFileCliTest, DamagedFilesAreRefusedByEveryCommand) {
  const fs::path good = MakeWiki("good.wiki");
  const std::string bytes = ReadFile(good);

  struct Case {
    std::string name;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"truncated.wiki", "The file is damaged"},
      {"half-page.wiki", "The wiki is damaged (the file is shorter than it should be)"},
      {"random.wiki", "Not a database file"},
      {"zero.wiki", "Not a wiki file"},
      {"other.wiki", "Not a wiki file"},
      {"no-contents.wiki", "The wiki is damaged (missing table contents)"},
      {"no-documents.wiki", "The wiki is damaged (missing table documents)"},
      {"no-column.wiki", "The wiki is damaged (missing column deletion_protection in table documents)"},
  };
  WriteFile(dir_ / "truncated.wiki", bytes.substr(0, bytes.size() / 2 / 4096 * 4096));
  WriteFile(dir_ / "half-page.wiki", bytes.substr(0, bytes.size() - 1000));
  std::mt19937 random(29);
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  WriteFile(dir_ / "random.wiki", noise);
  WriteFile(dir_ / "zero.wiki", "");
  Sql(dir_ / "other.wiki",
      "CREATE TABLE documents (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO documents VALUES (1, "
      "'Home');");
  fs::copy_file(good, dir_ / "no-contents.wiki");
  Sql(dir_ / "no-contents.wiki", "DROP TABLE contents;");
  fs::copy_file(good, dir_ / "no-documents.wiki");
  Sql(dir_ / "no-documents.wiki", "DROP TABLE documents;");
  fs::copy_file(good, dir_ / "no-column.wiki");
  Sql(dir_ / "no-column.wiki", "ALTER TABLE documents DROP COLUMN deletion_protection;");

  for (const Case& c : cases) {
    for (const auto& command : kWritingCommands) ExpectRefused(command, dir_ / c.name, c.reason);
    for (const auto& command : kReadingCommands) ExpectRefused(command, dir_ / c.name, c.reason);
  }
}

TEST_F(BadFileCliTest, ReadOnlyFileAndFolderRefuseChangesButStillRead) {
  const fs::path file = MakeWiki("read-only.wiki");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path folder = dir_ / "locked-folder";
  fs::create_directory(folder);
  const fs::path inFolder = folder / "in-folder.wiki";
  fs::copy_file(file, inFolder);
  fs::permissions(inFolder, fs::perms::all);
  fs::permissions(dir_, fs::perms::all);
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {{file, "The file is read-only"}, {inFolder, "The folder of the file is read-only"}};
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  for (const Case& c : cases) {
    for (const auto& command : kWritingCommands) ExpectRefused(command, c.path, c.reason, AsOrdinaryUser());
    Result pages = RunWith(AsOrdinaryUser(), {"pages", c.path.string()});
    EXPECT_EQ(pages.code, 0) << pages.err;
    EXPECT_EQ(pages.out, "1\tmarkdown\t1\t0\t0\tHome\n2\tmarkdown\t2\t0\t0\tLong\n");
  }
  fs::permissions(folder, fs::perms::all);
}

TEST_F(BadFileCliTest, FullDiskRefusesChangesThatGrowTheFile) {
  const fs::path file = MakeWiki("full.wiki");
  // Room for the journal and in-place changes, none for growing the wiki itself.
  // A sanitized brisko-cli wants its runtime loaded first; this small library may come before it.
  const std::string prefix =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" BRISKO_TEST_DISK_LIMIT=" +
      std::to_string(fs::file_size(file)) + " LD_PRELOAD=" + ShellQuote(BRISKO_DISK_FULL_PRELOAD);
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "a line that makes the page grow " + std::to_string(i) + "\n";
  for (const auto& command :
       std::vector<std::vector<std::string>>{{"add", "New"}, {"set", "Home", "--text"}}) {
    const std::string before = ReadFile(file);
    Result r = RunWith(prefix, WithFile(command, file.string()), big);
    EXPECT_EQ(r.code, 1) << command[0];
    EXPECT_EQ(r.err, "brisko-cli: The disk is full, so the file cannot be changed: " + file.string() + "\n");
    EXPECT_TRUE(ReadFile(file) == before) << command[0] << " changed the file";
  }
  EXPECT_EQ(Run({"pages", file.string()}).out, "1\tmarkdown\t1\t0\t0\tHome\n2\tmarkdown\t2\t0\t0\tLong\n");
}

// Another process keeping the file exclusively locked while it lives. A process of its own, since
// closing any descriptor of the file (reading it to compare) drops this process's locks on it.
class TLockHolder {
 public:
  explicit TLockHolder(const fs::path& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                    ? '1'
                    : '0';
      if (write(ready[1], &ok, 1) == 1) {
        char done;
        while (read(release[0], &done, 1) > 0) {
        }
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = '0';
    locked_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
  }
  ~TLockHolder() {
    close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

TEST_F(BadFileCliTest, LockedWikiRefusesEveryCommandUnchanged) {
  const fs::path file = MakeWiki("locked.wiki");
  {
    TLockHolder other(file);
    ASSERT_TRUE(other.locked());
    for (const auto& command : kWritingCommands) ExpectRefused(command, file, "locked by another process");
    for (const auto& command : kReadingCommands) ExpectRefused(command, file, "locked by another process");
  }
  EXPECT_EQ(Run({"pages", file.string()}).out, "1\tmarkdown\t1\t0\t0\tHome\n2\tmarkdown\t2\t0\t0\tLong\n");
}

}  // namespace
