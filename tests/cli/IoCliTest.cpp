#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "cli/CliTestSupport.h"
#include "storage/Document.h"
#include "storage/SchemaSettings.h"
#include "wiki/WikiSession.h"

namespace clitest {
namespace {

class IoCliTest : public CliTest {
 protected:
  // In memory where the system offers it: each imported page syncs the disk on its own.
  void SetUp() override {
    CliTest::SetUp();
    std::error_code error;
    if (fs::is_directory("/dev/shm", error)) {
      fs::remove_all(dir_);
      dir_ = fs::path("/dev/shm") / dir_.filename();
      fs::create_directories(dir_);
    }
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Every path below the test's folder, with the size of each file.
  std::set<std::string> Tree() const {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      const std::string name = entry.path().lexically_relative(dir_).generic_string();
      if (name == "stdout" || name == "stderr" || name == "stdin") continue;
      entries.insert(name + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    }
    return entries;
  }

  // Runs brisko-cli behind a shell prefix (an environment).
  Result RunWith(const std::string& prefix, const std::vector<std::string>& args) {
    WriteFile(dir_ / "stdin", "");
    std::string command = prefix + " " + ShellQuote(BRISKO_CLI_PATH);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    command += " <" + ShellQuote((dir_ / "stdin").string()) + " >" + ShellQuote((dir_ / "stdout").string()) +
               " 2>" + ShellQuote((dir_ / "stderr").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir_ / "stdout"),
            ReadFile(dir_ / "stderr")};
  }

  std::vector<std::string> Files(const fs::path& folder, const std::string& extension) const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == extension) files.push_back(entry.path().string());
    return files;
  }
};

TEST_F(IoCliTest, ExportThenImportGivesBackEveryPage) {
  struct Page {
    const char* title;
    const char* notation;
    std::string text;
    std::string back;  // the text after the round trip: lines end in CR LF
  } pages[] = {
      {"C# notes 100%", "markdown", "# C#\r\n\r\n[[日本語 メモ]]\r\n", "# C#\r\n\r\n[[日本語 メモ]]\r\n"},
      {"日本語 メモ", "pukiwiki", "*見出し\r\n本文\r\n", "*見出し\r\n本文\r\n"},
      {"v1.2 notes", "text", "plain\r\n\r\n", "plain\r\n\r\n"},
      {"empty", "markdown", "", ""},
      {"lf only", "text", "a\nb", "a\r\nb\r\n"},
  };
  ASSERT_EQ(Run({"new", Path("a.wiki")}).code, 0);
  for (const Page& page : pages)
    ASSERT_EQ(Run({"add", Path("a.wiki"), page.title, "--notation", page.notation}, page.text).code, 0);
  fs::create_directories(Path("out"));
  const Result exported = Run({"export", Path("a.wiki"), Path("out"), "--ext-markdown", ".md",
                               "--ext-pukiwiki", ".pukiwiki", "--ext-text", ".txt"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(exported.out, "The files have been exported.\n");

  ASSERT_EQ(Run({"new", Path("b.wiki")}).code, 0);
  for (const auto& [extension, notation] :
       std::map<std::string, std::string>{{".md", "markdown"}, {".pukiwiki", "pukiwiki"}, {".txt", "text"}}) {
    std::vector<std::string> args = {"import", Path("b.wiki")};
    for (const std::string& file : Files(Path("out"), extension)) args.push_back(file);
    args.insert(args.end(), {"--notation", notation});
    const Result imported = Run(args);
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "The files have been imported.\n");
  }
  const std::string list = Run({"pages", Path("b.wiki")}).out;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<long>(std::size(pages))) << list;
  for (const Page& page : pages) {
    EXPECT_NE(list.find(std::string(page.notation) + "\t"), std::string::npos);
    EXPECT_NE(list.find("\t" + std::string(page.title) + "\n"), std::string::npos) << page.title;
    const Result shown = Run({"show", Path("b.wiki"), page.title});
    EXPECT_EQ(shown.code, 0) << page.title;
    EXPECT_EQ(shown.out, page.back) << page.title;
    // The notation is on the page's own line.
    const std::size_t line = list.find("\t" + std::string(page.title) + "\n");
    const std::size_t start = list.rfind('\n', line) == std::string::npos ? 0 : list.rfind('\n', line) + 1;
    EXPECT_NE(list.substr(start, line - start).find("\t" + std::string(page.notation) + "\t"),
              std::string::npos)
        << page.title;
  }
}

TEST_F(IoCliTest, RefusalsAndNotesSpeakTheWindowsMessages) {
  locale_ = "ja_JP.UTF-8";
  ASSERT_EQ(Run({"new", Path("w.wiki")}).code, 0);
  fs::create_directories(Path("in"));
  WriteFile(Path("in/.txt"), "x");
  WriteFile(Path("in/page.txt"), "x");

  Result r = Run({"import", Path("w.wiki"), Path("in")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--recursive"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"import", Path("w.wiki"), Path("in/page.txt"), "--exists", "merge"}).code, 2);

  r = Run({"import", Path("w.wiki"), Path("in"), "--recursive"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "インポートしました。\n1 件のファイルをスキップしました。\n");
  EXPECT_EQ(r.err, "brisko-cli: ファイル名が空のためスキップしました。[" + Path("in/.txt").string() + "]\n");

  r = Run({"export", Path("w.wiki"), Path("missing")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brisko-cli: 出力先フォルダーが見つかりません。[" + Path("missing").string() + "]\n");
  fs::create_directories(Path("out"));
  r = Run({"export", Path("w.wiki"), Path("out"), "--pages", "nope"});
  EXPECT_EQ(r.code, 1);
  r = Run({"export", Path("w.wiki"), Path("out"), "--html", "--template", "nope"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(fs::is_empty(Path("out")));
  r = Run({"export", Path("w.wiki"), Path("out"), "--html", "--pages", "page"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(Path("out/page.html")));
  EXPECT_TRUE(fs::is_regular_file(Path("out/css/light/style.css")));
}

TEST_F(IoCliTest, HostileStoredNamesWriteOnlyInsideTheDestination) {
  const std::string wiki = Path("w/w.wiki").string();
  fs::create_directories(Path("w/out"));
  ASSERT_EQ(Run({"new", wiki}).code, 0);
  for (const char* title : {".", "..", "../x", "a/../../b"})
    ASSERT_EQ(Run({"add", wiki, title}, "text").code, 0);
  ASSERT_EQ(Run({"add", wiki, "puki", "--notation", "pukiwiki"}, "text").code, 0);
  ASSERT_EQ(Run({"add", wiki, "plain", "--notation", "text"}, "text").code, 0);
  // Stored as given, as the extension dialog stores them.
  ASSERT_EQ(Run({"export", wiki, Path("w/out"), "--ext-markdown", "/../../../X", "--ext-pukiwiki", "x/y",
                 "--ext-text", "..", "--remember"})
                .code,
            0);
  for (const bool html : {false, true}) {
    fs::remove_all(Path("w/out"));
    fs::create_directories(Path("w/out"));
    std::set<std::string> before = Tree();
    std::vector<std::string> args = {"export", wiki, Path("w/out")};
    if (html) args.push_back("--html");
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    if (!html) {
      EXPECT_NE(
          r.err.find(
              "The extension setting ExtensionMarkdown is not valid, so \".txt\" was used. [/../../../X]"),
          std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("ExtensionPukiwiki"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("ExtensionText"), std::string::npos) << r.err;
    }
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(Path("w/out")))
      if (entry.is_regular_file()) pages.insert(entry.path().filename().string());
    const std::string ext = html ? ".html" : ".txt";
    EXPECT_EQ(pages, (std::set<std::string>{"." + ext, ".." + ext, ".. x" + ext, "a .. .. b" + ext,
                                            "puki" + ext, "plain" + ext}));
    for (const auto& entry : fs::recursive_directory_iterator(Path("w/out")))
      before.insert(entry.path().lexically_relative(dir_).generic_string() +
                    (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    EXPECT_EQ(Tree(), before) << (html ? "html" : "text")
                              << ": something was written outside the destination";
  }
}

TEST_F(IoCliTest, ExportLeavesTheWikiAloneUnlessToldToRemember) {
  const std::string wiki = Path("w.wiki").string();
  fs::create_directories(Path("out"));
  ASSERT_EQ(Run({"new", wiki}).code, 0);
  ASSERT_EQ(Run({"add", wiki, "page"}, "old text").code, 0);
  const std::string before = ReadFile(wiki);
  ASSERT_EQ(Run({"export", wiki, Path("out"), "--html", "--ext-markdown", ".md"}).code, 0);
  EXPECT_TRUE(ReadFile(wiki) == before) << "export without --remember changed the wiki";

  // A read-only wiki is exported even when asked to remember, and stays as it is.
  fs::permissions(wiki, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Result r = Run({"export", wiki, Path("out"), "--remember"});
  fs::permissions(wiki, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(Path("out/page.txt")), "old text\r\n");
  EXPECT_TRUE(ReadFile(wiki) == before) << "the read-only wiki changed";

  // A relative folder is stored as the absolute one.
  const fs::path relative = fs::relative(Path("out"), fs::current_path());
  ASSERT_TRUE(relative.is_relative());
  r = Run({"export", wiki, relative.string(), "--remember", "--ext-markdown", ".md"});
  ASSERT_EQ(r.code, 0) << r.err;
  brisko::TWikiSession session;
  session.Open(wiki);
  brisko::TSchemaSettings stored(session.File());
  EXPECT_EQ(stored.ExportFolder(), Path("out").string());
  EXPECT_EQ(stored.ExtensionMarkdown(), ".md");
  session.Leave();

  // A disk that fills up while the page is written again leaves the earlier file whole.
  ASSERT_EQ(Run({"set", wiki, "page", "--text"}, "a new text that is longer than the one before").code, 0);
  const std::string prefix =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" BRISKO_TEST_DISK_LIMIT=8 "
      "LD_PRELOAD=" +
      ShellQuote(BRISKO_DISK_FULL_PRELOAD);
  r = RunWith(prefix, {"export", wiki, Path("out")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(Path("out/page.md")), "old text\r\n");
  for (const auto& entry : fs::directory_iterator(Path("out")))
    EXPECT_EQ(entry.path().filename().string().rfind(".brisko-", 0), std::string::npos) << entry.path();
}

TEST_F(IoCliTest, ImportLeavesOutWhatIsNotTextAndSaysSo) {
  const std::string wiki = Path("w.wiki").string();
  ASSERT_EQ(Run({"new", wiki}).code, 0);
  fs::create_directories(Path("in"));
  WriteFile(Path("in/latin1.txt"),
            "Caf\xe9 cr\xe8me br\xfbl\xe9"
            "e, na\xefve fa\xe7"
            "ade. D\xe9j\xe0 vu, tr\xe8s \xe9l\xe9gant.\n");
  WriteFile(Path("in/binary.txt"), std::string("\x7f"
                                               "ELF\x02\x01\x01\x00\x00",
                                               9));
  WriteFile(Path("in/large.txt"), "");
  fs::resize_file(Path("in/large.txt"), 65u << 20);
  ASSERT_EQ(::mkfifo(Path("in/fifo.txt").c_str(), 0644), 0);
  WriteFile(Path("in/utf16.txt"), std::string("\xFF\xFEh\0i\0", 6));
  const Result r = Run({"import", wiki, Path("in/binary.txt"), Path("in/fifo.txt"), Path("in/large.txt"),
                        Path("in/latin1.txt"), Path("in/utf16.txt")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "The files have been imported.\n3 files were skipped.\n");
  for (const std::string name : {"binary", "fifo", "large", "latin1"})
    EXPECT_NE(r.err.find(Path("in/" + name + ".txt").string()), std::string::npos) << name << ": " << r.err;
  EXPECT_NE(r.err.find("ISO-8859-1"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"show", wiki, "latin1"}).out, "Café crème brûlée, naïve façade. Déjà vu, très élégant.\n");
  EXPECT_EQ(Run({"show", wiki, "utf16"}).out, "hi");
  EXPECT_EQ(Run({"pages", wiki}).out.find("binary"), std::string::npos);

  // Standard input follows the same rules.
  Result added = Run({"add", wiki, "from stdin"}, std::string("\xFE\xFF\0o\0k", 6));
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(Run({"show", wiki, "from stdin"}).out, "ok");
  added = Run({"add", wiki, "binary"}, std::string("a\0b", 3));
  EXPECT_EQ(added.code, 1);
  EXPECT_NE(added.err.find("NUL"), std::string::npos) << added.err;
  added = Run({"set", wiki, "latin1", "--text"}, "na\xefve\n");
  EXPECT_EQ(added.code, 0) << added.err;
}

// Runs brisko-cli with `args` in a child process of its own; returns its process id.
pid_t Spawn(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::string cli = BRISKO_CLI_PATH;
    argv.push_back(cli.data());
    std::vector<std::string> copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

TEST_F(IoCliTest, AKilledImportLeavesEveryWrittenPageWhole) {
  fs::create_directories(Path("in"));
  std::map<std::string, std::string> texts;
  for (int i = 0; i < 200; ++i) {
    const std::string title = "page " + std::to_string(i);
    texts[title] =
        "kw" + std::to_string(1000 + i) + " is this page's word\r\n" + std::string(i * 7, 'x') + "\r\n";
    WriteFile(Path("in/" + title + ".txt"), texts[title]);
  }
  // One undisturbed run tells how long an import takes here.
  ASSERT_EQ(Run({"new", Path("full.wiki")}).code, 0);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"import", Path("full.wiki"), Path("in"), "--recursive"}).code, 0);
  const auto full =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(std::random_device{}());
  std::size_t interrupted = 0;
  for (int round = 0; round < 12; ++round) {
    const std::string wiki = Path("kill" + std::to_string(round) + ".wiki").string();
    ASSERT_EQ(Run({"new", wiki}).code, 0);
    const pid_t pid = Spawn({"import", wiki, Path("in").string(), "--recursive"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<long>(0, static_cast<long>(full.count()))(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    brisko::TWikiSession session;
    session.Open(wiki);
    if (session.Pages().size() < texts.size()) ++interrupted;
    for (const auto& page : session.Pages()) {
      ASSERT_TRUE(texts.count(page->Title())) << page->Title();
      EXPECT_EQ(page->Content(), texts[page->Title()]) << page->Title();
      brisko::TPageSearcher& searcher = session.Searcher();
      searcher.SetSearchWord(texts[page->Title()].substr(0, 6));
      searcher.SetIsPageNameIncluded(false);
      searcher.SetIsContentsIncluded(true);
      searcher.Search();
      ASSERT_EQ(searcher.SearchResults()->size(), 1u) << page->Title();
      EXPECT_EQ((*searcher.SearchResults())[0].Title(), page->Title());
    }
    // The pages came in the import's order, without gaps.
    for (std::size_t i = 0; i < session.Pages().size(); ++i)
      EXPECT_EQ(session.Pages()[i].SortOrder(), static_cast<int>(i));
    session.Leave();
  }
  RecordProperty("interrupted", static_cast<int>(interrupted));
}

}  // namespace
}  // namespace clitest
