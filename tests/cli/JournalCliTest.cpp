#include <algorithm>
#include <regex>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class JournalCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "diary ゴ & notes.wiki").string();
    Ok({"new", wiki_});
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  static long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
  std::string wiki_;
};

TEST_F(JournalCliTest, TodayTwiceGivesOnePageMadeFromTheJournalTemplate) {
  Ok({"add", wiki_, "Templates/Journal"}, "# {{title}}\n{{date:dddd}}\n{{cursor}}- \n");
  EXPECT_EQ(Ok({"today", wiki_, "--date", "2024-03-05"}), "Journal/2024-03-05\n");
  EXPECT_EQ(Ok({"today", wiki_, "--date", "2024-03-05", "--print"}),
            "Journal/2024-03-05\n# Journal/2024-03-05\nTuesday\n- \n");
  EXPECT_EQ(Ok({"pages", wiki_}),
            "1\tmarkdown\t1\t0\t0\tTemplates/Journal\n2\tmarkdown\t2\t0\t0\tJournal/2024-03-05\n");
  // Without --date the day is today's; a second run finds the page the first made.
  const std::string today = Ok({"today", wiki_});
  EXPECT_TRUE(today.starts_with("Journal/20")) << today;
  EXPECT_EQ(Ok({"today", wiki_}), today);
  EXPECT_EQ(Lines(Ok({"pages", wiki_})), 3);
}

TEST_F(JournalCliTest, TodayRefusesWhatIsNoDay) {
  for (const char* bad : {"2024-02-30", "2024-3-05", "yesterday", ""}) {
    Result r = Run({"today", wiki_, "--date", bad});
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.err.find("YYYY-MM-DD"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Ok({"pages", wiki_}), "");
}

TEST_F(JournalCliTest, AddWithATemplateFillsItsPlaceholdersInTheTemplatesNotation) {
  Ok({"add", wiki_, "Templates/Meeting", "--notation", "pukiwiki"},
     "* {{title}}\n{{date}} {{time}} {{date:yyyy年M月d日}}\n{{cursor}}{{agenda}}\n");
  Ok({"add", wiki_, "Weekly & ゴ", "--template", "Templates/Meeting"});
  const std::string text = Ok({"show", wiki_, "Weekly & ゴ"});
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m,
                               std::regex("\\* Weekly & ゴ\n(\\d{4})-(\\d\\d)-(\\d\\d) \\d\\d:\\d\\d "
                                          "(\\d{4})年(\\d+)月(\\d+)日\n\\{\\{agenda\\}\\}\n")))
      << text;
  EXPECT_EQ(m[1], m[4]);
  EXPECT_EQ(std::stoi(m[2]), std::stoi(m[5]));
  EXPECT_EQ(std::stoi(m[3]), std::stoi(m[6]));
  EXPECT_EQ(Ok({"pages", wiki_}),
            "1\tpukiwiki\t1\t0\t0\tTemplates/Meeting\n2\tpukiwiki\t2\t0\t0\tWeekly & ゴ\n");

  Result missing = Run({"add", wiki_, "Other", "--template", "Templates/None"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "brisko-cli: no template page \"Templates/None\"\n");
  Result both = Run({"add", wiki_, "Other", "--template", "Templates/Meeting", "--notation", "text"});
  EXPECT_EQ(both.code, 2);
  Result taken = Run({"add", wiki_, "Weekly & ゴ", "--template", "Templates/Meeting"});
  EXPECT_EQ(taken.code, 1);
  EXPECT_EQ(Lines(Ok({"pages", wiki_})), 2);
}

TEST_F(JournalCliTest, ATemplateMacroRunsAfterFilling) {
  Ok({"add", wiki_, "Templates/Numbered"}, "<!-- macro: NumberHeadings -->\n# {{title}}\n## Agenda\n");
  Ok({"add", wiki_, "Plan", "--template", "Templates/Numbered"});
  EXPECT_EQ(Ok({"show", wiki_, "Plan"}), "# 1. Plan\n## 1.1. Agenda\n");
  Ok({"add", wiki_, "Templates/Bad"}, "<!-- macro: NoSuchMacro -->\nx\n");
  Result bad = Run({"add", wiki_, "Other", "--template", "Templates/Bad"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(Run({"show", wiki_, "Other"}).code, 1);
}

}  // namespace
