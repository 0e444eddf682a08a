#include <cstdlib>
#include <sstream>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class BackupCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // The tool inherits the state folder, so backups land in this test's folder.
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    wiki_ = (dir_ / "w.wiki").string();
    Ok({"new", wiki_});
    Ok({"add", wiki_, "Page"}, "first\n");
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  std::vector<std::vector<std::string>> Listed() {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(Ok({"backups", wiki_}));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::istringstream fields(line);
      for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
      rows.push_back(cells);
    }
    return rows;
  }
  std::string wiki_;
};

TEST_F(BackupCliTest, BackupListRestore) {
  const std::string written = Ok({"backup", wiki_});
  EXPECT_EQ(written.rfind((dir_ / "state" / "Ostrel" / "Brisko" / "backups").string(), 0), 0u) << written;
  Ok({"set", wiki_, "Page", "--text"}, "second\n");

  auto rows = Listed();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[0][0].size(), 19u);
  EXPECT_EQ(rows[0][2], "1");
  EXPECT_EQ(rows[0][3] + "\n", written);

  const std::string name = fs::path(rows[0][3]).filename().string();
  const std::string out = Ok({"restore", wiki_, name});
  EXPECT_NE(out.find("restored"), std::string::npos) << out;
  EXPECT_NE(out.find("kept as"), std::string::npos) << out;
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "first\n");
  EXPECT_EQ(Listed().size(), 2u);

  // A copy to a chosen place; an existing one is refused.
  const std::string dest = (dir_ / "copy.wiki").string();
  EXPECT_EQ(Ok({"backup", wiki_, dest}), dest + "\n");
  EXPECT_EQ(Ok({"show", dest, "Page"}), "first\n");
  Result again = Run({"backup", wiki_, dest});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
}

TEST_F(BackupCliTest, DamagedFileIsNamedAndRestored) {
  Ok({"backup", wiki_});
  std::string bytes = ReadFile(wiki_);
  for (std::size_t i = 2048; i < bytes.size(); i += 5) bytes[i] = '\x33';
  WriteFile(wiki_, bytes);

  Result listed = Run({"backups", wiki_});
  EXPECT_EQ(listed.code, 0);
  EXPECT_NE(listed.err.find("is damaged"), std::string::npos) << listed.err;
  Result backup = Run({"backup", wiki_});
  EXPECT_EQ(backup.code, 1);
  EXPECT_NE(backup.err.find("is damaged"), std::string::npos) << backup.err;

  const auto rows = Listed();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Ok({"restore", wiki_, rows[0][3]}).find("restored"), 0u);
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "first\n");
  const auto after = Listed();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[0][2] == "damaged" || after[1][2] == "damaged");

  Result missing = Run({"restore", wiki_, "nope.wiki"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("has no backup 'nope.wiki'"), std::string::npos) << missing.err;
}

}  // namespace
