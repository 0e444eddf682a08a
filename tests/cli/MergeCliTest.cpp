#include <cstdlib>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class MergeCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    wiki_ = (dir_ / "notes.wiki").string();
    copy_ = (dir_ / "notes.sync-conflict-20270102-120000-ABC.wiki").string();
    Ok({"new", wiki_});
    Ok({"add", wiki_, "Both"}, "1\n2\n3\n4\n");
    Ok({"add", wiki_, "Clash"}, "x\n");
    Ok({"backup", wiki_, copy_});
    Ok({"set", wiki_, "Both", "--text"}, "1\nhere\n3\n4\n");
    Ok({"set", wiki_, "Clash", "--text"}, "x here\n");
    Ok({"set", copy_, "Both", "--text"}, "1\n2\n3\nthere\n");
    Ok({"set", copy_, "Clash", "--text"}, "x there\n");
    Ok({"add", copy_, "Fresh"}, "new there\n");
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  std::string wiki_, copy_;
};

TEST_F(MergeCliTest, DryRunThenMerge) {
  const std::string before = ReadFile(wiki_);
  const std::string plan = Ok({"merge", wiki_, copy_, "--dry-run"});
  EXPECT_EQ(ReadFile(wiki_), before);
  EXPECT_NE(plan.find("merged\tBoth\n"), std::string::npos) << plan;
  EXPECT_NE(plan.find("conflict\tClash\tClash (copy "), std::string::npos) << plan;
  EXPECT_NE(plan.find("new-there\tFresh\n"), std::string::npos) << plan;

  Result merged = Run({"merge", wiki_, copy_});
  EXPECT_EQ(merged.code, 0) << merged.err;
  EXPECT_EQ(merged.out, plan);
  EXPECT_NE(merged.err.find("backup before the merge"), std::string::npos) << merged.err;
  EXPECT_EQ(Ok({"show", wiki_, "Both"}), "1\nhere\n3\nthere\n");
  EXPECT_EQ(Ok({"show", wiki_, "Clash"}), "x here\n");
  EXPECT_EQ(Ok({"show", wiki_, "Fresh"}), "new there\n");
  // The merge's backup holds the file as it was.
  std::string listed = Ok({"backups", wiki_});
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;

  Result same = Run({"merge", wiki_, wiki_});
  EXPECT_EQ(same.code, 1);
  EXPECT_NE(same.err.find("are the same file"), std::string::npos) << same.err;
}

}  // namespace
