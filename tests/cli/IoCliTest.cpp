#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "cli/CliTestSupport.h"
#include "storage/Document.h"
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
  EXPECT_EQ(r.out, "インポートしました。\n");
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
