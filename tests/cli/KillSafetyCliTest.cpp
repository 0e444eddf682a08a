// brisko-cli killed at random moments while it changes a wiki: afterwards the file is sound, opens,
// and holds each command whole or not at all. BRISKO_KILL_RUNS sets the number of kills
// (scripts/kill-test.sh runs many more).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;
using Clock = std::chrono::steady_clock;

// Everything a command may change, without the times it was changed at.
std::string Snapshot(const fs::path& wiki) {
  sqlite3* db = nullptr;
  std::string state;
  if (sqlite3_open_v2(wiki.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return "cannot open";
  sqlite3_exec(
      db,
      "SELECT d.id, d.title, d.sort_order, d.read_only, d.deletion_protection, d.notation, "
      "length(c.content), "
      "hex(substr(c.content, -16)) FROM documents d LEFT JOIN contents c ON c.id = d.id UNION ALL "
      "SELECT 'c', id, length(content), NULL, NULL, NULL, NULL, NULL FROM contents WHERE id NOT IN "
      "(SELECT id FROM documents) UNION ALL SELECT 's', key, value, NULL, NULL, NULL, NULL, NULL FROM "
      "schemata",
      [](void* out, int count, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < count; ++i) text += std::string(values[i] ? values[i] : "NULL") + "|";
        text += "\n";
        return 0;
      },
      &state, nullptr);
  sqlite3_close(db);
  return state;
}

std::string IntegrityCheck(const fs::path& wiki) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(wiki.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    result.clear();
    char* error = nullptr;
    if (sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
              *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
              return 0;
            },
            &result, &error) != SQLITE_OK)
      result = error ? error : "failed";
    sqlite3_free(error);
  }
  sqlite3_close(db);
  return result;
}

// Starts brisko-cli with `input` on standard input; kills it after `delay` unless it ended.
// Returns true when it ran to its end.
bool RunAndKill(const std::vector<std::string>& args, const fs::path& input, Clock::duration delay) {
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    std::string program = BRISKO_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const Clock::time_point end = Clock::now() + delay;
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return WIFEXITED(status);
}

TEST(KillSafetyCliTest, KilledCommandsLeaveEachChangeWholeOrAbsent) {
  const char* runsText = std::getenv("BRISKO_KILL_RUNS");
  const int runs = runsText ? std::atoi(runsText) : 120;
  std::random_device seedSource;
  const unsigned seed = seedSource();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  const fs::path dir = fs::temp_directory_path() / ("brisko-kill-" + std::to_string(seed));
  fs::create_directories(dir);
  const fs::path wiki = dir / "kill.wiki", reference = dir / "reference.wiki", input = dir / "input";
  auto quick = [&](const std::vector<std::string>& args, const std::string& text) {
    WriteFile(input, text);
    return RunAndKill(args, input, std::chrono::seconds(30));
  };
  ASSERT_TRUE(quick({"new", wiki.string()}, ""));
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(quick({"add", wiki.string(), "Page " + std::to_string(i)}, "start"));

  auto text = [&] {
    std::string t;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 400000)(random);
    while (t.size() < size) t += "line " + std::to_string(random()) + " with words\n";
    return t;
  };
  int killed = 0, counter = 0;
  for (int run = 0; run < runs; ++run) {
    // The titles as they are now, for choosing a page to change.
    std::vector<std::string> titles;
    {
      sqlite3* db = nullptr;
      sqlite3_open_v2(wiki.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_exec(
          db, "SELECT title FROM documents ORDER BY sort_order",
          [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
          },
          &titles, nullptr);
      sqlite3_close(db);
    }
    ASSERT_FALSE(titles.empty());
    const std::string page = titles[random() % titles.size()];
    const std::string fresh = "New " + std::to_string(++counter);
    std::vector<std::string> args;
    std::string stdinText;
    switch (titles.size() < 3 ? 0 : random() % 7) {
      case 0:
        args = {"add", wiki.string(), fresh, "--after", page};
        stdinText = text();
        break;
      case 1:
        args = {"set", wiki.string(), page, "--text"};
        stdinText = text();
        break;
      case 2:
        args = {"set", wiki.string(), page, "--title", fresh};
        break;
      case 3:
        args = {"set", wiki.string(), page, "--text", "--title", fresh, "--notation", "pukiwiki"};
        stdinText = text();
        break;
      case 4:
        args = {"sort", wiki.string(), "--by", random() % 2 ? "title" : "updated"};
        if (random() % 2) args.push_back("--desc");
        break;
      case 5:
        args = {"delete", wiki.string(), page};
        break;
      default:
        args = {"add", wiki.string(), fresh};
        stdinText = text();
        break;
    }
    const std::string before = Snapshot(wiki);
    // The command run whole on a copy gives the state after it and how long it takes.
    fs::copy_file(wiki, reference, fs::copy_options::overwrite_existing);
    std::vector<std::string> onCopy = args;
    onCopy[1] = reference.string();
    WriteFile(input, stdinText);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(RunAndKill(onCopy, input, std::chrono::seconds(30))) << args[0];
    const auto took = Clock::now() - start;
    const std::string after = Snapshot(reference);

    const auto delay =
        std::chrono::duration_cast<Clock::duration>(took * std::uniform_real_distribution<>(0, 1.1)(random));
    if (!RunAndKill(args, input, delay)) ++killed;
    const std::string what =
        "run " + std::to_string(run) + ": " + args[0] + (args.size() > 3 ? " " + args[3] : "");
    ASSERT_EQ(IntegrityCheck(wiki), "ok") << what;
    const std::string now = Snapshot(wiki);
    ASSERT_TRUE(now == before || now == after) << what << "\nbefore:\n"
                                               << before << "after:\n"
                                               << after << "now:\n"
                                               << now;
    ASSERT_EQ(
        std::system(
            (ShellQuote(BRISKO_CLI_PATH) + " pages " + ShellQuote(wiki.string()) + " >/dev/null").c_str()),
        0)
        << what;
  }
  std::printf("%d runs, %d killed before their end\n", runs, killed);
  // Most runs must really be cut short, or the test proves little.
  EXPECT_GT(killed, runs / 3);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A merge killed at random: the file holds the whole merge or none of it.
TEST(KillSafetyCliTest, KilledMergeIsWholeOrAbsent) {
  const char* runsText = std::getenv("BRISKO_KILL_RUNS");
  const int runs = runsText ? std::max(1, std::atoi(runsText) / 4) : 30;
  std::random_device seedSource;
  const unsigned seed = seedSource();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  const fs::path dir = fs::temp_directory_path() / ("brisko-kill-merge-" + std::to_string(seed));
  fs::create_directories(dir);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const fs::path wiki = dir / "w.wiki", copy = dir / "w (conflicted copy 2027-01-02).wiki";
  const fs::path pristine = dir / "pristine.wiki", reference = dir / "reference.wiki", input = dir / "input";
  auto quick = [&](const std::vector<std::string>& args, const std::string& text) {
    WriteFile(input, text);
    return RunAndKill(args, input, std::chrono::seconds(30));
  };
  auto lines = [&](const std::string& tag) {
    std::string t;
    for (int i = 0; i < 2000; ++i) t += tag + " line " + std::to_string(i) + "\n";
    return t;
  };
  ASSERT_TRUE(quick({"new", wiki.string()}, ""));
  constexpr int kPages = 12;
  for (int i = 0; i < kPages; ++i)
    ASSERT_TRUE(quick({"add", wiki.string(), "Page " + std::to_string(i)}, lines("start")));
  ASSERT_TRUE(quick({"backup", wiki.string(), copy.string()}, ""));
  for (int i = 0; i < kPages; ++i) {
    const std::string title = "Page " + std::to_string(i);
    if (i % 2 == 0) {
      ASSERT_TRUE(quick({"set", copy.string(), title, "--text"}, lines("there " + title)));
    }
    if (i % 3 == 0) {
      ASSERT_TRUE(quick({"set", wiki.string(), title, "--text"}, lines("here " + title)));
    }
  }
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(quick({"add", copy.string(), "New " + std::to_string(i)}, lines("new " + std::to_string(i))));
  fs::copy_file(wiki, pristine, fs::copy_options::overwrite_existing);
  const std::string before = Snapshot(wiki);
  fs::copy_file(wiki, reference, fs::copy_options::overwrite_existing);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(quick({"merge", reference.string(), copy.string()}, ""));
  const auto took = Clock::now() - start;
  const std::string after = Snapshot(reference);
  ASSERT_NE(before, after);

  int killed = 0;
  for (int run = 0; run < runs; ++run) {
    fs::copy_file(pristine, wiki, fs::copy_options::overwrite_existing);
    WriteFile(input, "");
    const auto delay =
        std::chrono::duration_cast<Clock::duration>(took * std::uniform_real_distribution<>(0, 1.1)(random));
    if (!RunAndKill({"merge", wiki.string(), copy.string()}, input, delay)) ++killed;
    ASSERT_EQ(IntegrityCheck(wiki), "ok") << "run " << run;
    const std::string now = Snapshot(wiki);
    ASSERT_TRUE(now == before || now == after) << "run " << run;
  }
  std::printf("%d merges, %d killed before their end\n", runs, killed);
  EXPECT_GT(killed, runs / 3);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
