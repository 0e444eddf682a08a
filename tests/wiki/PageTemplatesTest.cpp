/*
 * Checks how template text becomes a wiki page, from filling plain strings up to the dated journal
 * pages. FillPageTemplate puts a title, a moment and a locale into the placeholders and can pass
 * the text through a macro callback. TPageTemplates does this for a stored template page and adds
 * the result to the session, while TJournal finds or creates a day's page through a title written
 * in a date format. The session tests start from a two-page wiki, and each statement builds on the
 * pages and current index left by the ones before, so their order counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/Document.h"
#include "storage/SchemaSettings.h"
#include "storage/TempWiki.h"
#include "util/Unicode.h"
#include "wiki/DateFormat.h"
#include "wiki/Journal.h"
#include "wiki/PageCommands.h"
#include "wiki/PageTemplates.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

// The first day of the Reiwa era, a Wednesday, at 09:05:07 local time.
double Moment() { return unicode::localTimeToMillis({2019, 5, 1, 9, 5, 7}); }

// Placeholder names match exactly: other case, inner spaces, a line break or an unknown name leave
// the braces in the text, while an empty date format yields nothing. In a date format, quoted text
// is literal and a doubled quote gives one quote, so ''s becomes '7 at seven seconds. Era years
// count from the era's start, so 2019 is Reiwa 1, and ee pads it to 01.
TEST(FillPageTemplate, FillsEachPlaceholderAndLeavesOthersAsTyped) {
  struct Case {
    const char* locale;
    const char* text;
    const char* filled;
    // Where the first {{cursor}} stood in the filled text, or 0 without one. In the two-cursor
    // case "Day & Night" is 11 long and the line break makes 12; the second marker is removed
    // without moving the caret.
    std::size_t caret;
  } cases[] = {
      {"en", "# {{title}}", "# Day & Night", 0},
      {"en", "{{date}} {{time}}", "2019-05-01 09:05", 0},
      {"en", "{{date:yyyy/MM/dd HH:mm:ss}}", "2019/05/01 09:05:07", 0},
      {"en", "{{date:d.M.yy h AP}}", "1.5.19 9 AM", 0},
      {"en", "{{date:dddd, MMMM d}} ({{date:ddd}} {{date:MMM}})", "Wednesday, May 1 (Wed May)", 0},
      {"ja", "{{date:yyyy年M月d日（ddd）}} {{date:dddd}}", "2019年5月1日（水） 水曜日", 0},
      {"ja", "{{date:gge年M月d日}} {{date:ggee}}", "令和1年5月1日 令和01", 0},
      {"en", "{{date:gg ee}}", "Reiwa 01", 0},
      {"en", "{{date:'yyyy is' yyyy, ''s}}", "yyyy is 2019, '7", 0},
      {"en", "ab{{cursor}}cd", "abcd", 2},
      {"en", "{{title}}\n{{cursor}}x{{cursor}}y", "Day & Night\nxy", 12},
      {"en", "{{Title}} {{unknown}} {{ title }} {{date:}}", "{{Title}} {{unknown}} {{ title }} ", 0},
      {"en", "{{ {{title}} }} {{title", "{{ Day & Night }} {{title", 0},
      {"en", "{{tit\nle}} {{}}", "{{tit\nle}} {{}}", 0},
      {"en", "plain text, no placeholders\r\n", "plain text, no placeholders\r\n", 0},
      {"en", "", "", 0},
  };
  for (const Case& c : cases) {
    const TFilledTemplate filled = FillPageTemplate(c.text, {"Day & Night", Moment(), c.locale});
    EXPECT_EQ(filled.Text, c.filled) << c.text;
    EXPECT_EQ(filled.Caret, c.caret) << c.text;
    EXPECT_EQ(filled.Macro, "") << c.text;
  }
}

// A title may itself contain placeholder text. It must come out literally, and its {{cursor}} must
// not set the caret, which therefore stays 0.
TEST(FillPageTemplate, FilledValuesAreNotScannedAgain) {
  const TFilledTemplate filled = FillPageTemplate("[{{title}}]", {"{{cursor}} {{date}}", Moment(), "en"});
  EXPECT_EQ(filled.Text, "[{{cursor}} {{date}}]");
  EXPECT_EQ(filled.Caret, 0u);
}

// An accepted macro line is cut from the result together with its line break, LF or CRLF, and
// blanks around it are tolerated. A name with dots or a slash, or an empty one, is not a macro:
// the line stays as text and nothing runs. The same holds for a macro comment below the first
// line.
TEST(FillPageTemplate, FirstLineNamesTheMacroThatRunsOnTheFilledText) {
  struct Case {
    const char* text;
    const char* macro;
    const char* filled;
  } cases[] = {
      {"<!-- macro: NumberHeadings -->\n# {{title}}", "NumberHeadings", "# T"},
      {"  <!--macro:Number_Headings-2-->  \r\n# {{title}}", "Number_Headings-2", "# T"},
      {"<!-- macro: ../Evil -->\n# {{title}}", "", "<!-- macro: ../Evil -->\n# T"},
      {"<!-- macro: -->\nx", "", "<!-- macro: -->\nx"},
      {"# {{title}}\n<!-- macro: Late -->", "", "# T\n<!-- macro: Late -->"},
  };
  for (const Case& c : cases) {
    std::string seen;
    const TFilledTemplate filled =
        FillPageTemplate(c.text, {"T", Moment(), "en"}, TNotation::Pukiwiki,
                         [&](const std::string& macro, const std::string& text, TNotation notation) {
                           EXPECT_EQ(notation, TNotation::Pukiwiki);
                           seen = macro + ":" + text;
                           return text;
                         });
    EXPECT_EQ(filled.Macro, c.macro) << c.text;
    EXPECT_EQ(filled.Text, c.filled) << c.text;
    // An empty seen proves that the callback did not run. When it did, it must have received the
    // text already filled and without the macro line.
    EXPECT_EQ(seen, *c.macro ? std::string(c.macro) + ":" + c.filled : "") << c.text;
  }
  // The macro sees {{cursor}} and may move it; the caret follows.
  const TFilledTemplate moved =
      FillPageTemplate("<!-- macro: M -->\nab{{cursor}}", {"T", Moment(), "en"}, TNotation::Markdown,
                       [](const std::string&, const std::string& text, TNotation) { return "1. " + text; });
  EXPECT_EQ(moved.Text, "1. ab");
  // The macro returns "1. ab{{cursor}}", so the caret is 3 for the added prefix plus 2 for "ab".
  // Taking the caret before the macro ran would give 2.
  EXPECT_EQ(moved.Caret, 5u);
}

// Each sample file holds the page title on its first line and the template body after it.
TEST(FillPageTemplate, ShippedTemplatesLeaveNoPlaceholder) {
  struct Case {
    const char* file;
    const char* locale;
    const char* title;
    const char* heading;
  } cases[] = {
      {"en/5.markdown.txt", "en", "Templates/Journal", "# Wednesday, May 1, 2019\n"},
      {"en/6.markdown.txt", "en", "Templates/Meeting", "# Weekly\n"},
      {"ja/5.markdown.txt", "ja", "Templates/Journal", "# 2019年5月1日（水曜日）\n\n令和1年5月1日\n"},
      {"ja/6.markdown.txt", "ja", "Templates/議事録", "# Weekly\n"},
  };
  for (const Case& c : cases) {
    std::ifstream in(std::filesystem::path(BRISKO_RESOURCES_DIR) / "sample" / c.file, std::ios::binary);
    std::string title, text;
    // Takes the title and its line break off the stream, so the read below starts at the body.
    std::getline(in, title);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(title, c.title) << c.file;
    const TFilledTemplate filled = FillPageTemplate(text, {"Weekly", Moment(), c.locale});
    EXPECT_TRUE(filled.Text.starts_with(c.heading)) << filled.Text;
    EXPECT_EQ(filled.Text.find("{{"), std::string::npos) << filled.Text;
    // The caret is 0 without a {{cursor}}, so each of these templates must have one somewhere
    // after its start.
    EXPECT_GT(filled.Caret, 0u) << c.file;
  }
}

// Reading is strict: the whole title must match, MM and dd need two digits, and the day must
// exist. A weekday is checked against the date, so (Wed) is refused for 2024-03-05, a Tuesday. A
// format without month and day, such as "gg ee", cannot name a day.
TEST(DateFormat, ReadsTheDayBackFromATitle) {
  struct Case {
    const char* format;
    const char* title;
    std::optional<TCalendarDay> day;
  } cases[] = {
      {"Journal/yyyy-MM-dd", "Journal/2024-02-29", TCalendarDay{2024, 2, 29}},
      {"Journal/yyyy-MM-dd", "Journal/2023-02-29", std::nullopt},
      {"Journal/yyyy-MM-dd", "Journal/2024-2-29", std::nullopt},
      {"Journal/yyyy-MM-dd", "Journal/2024-02-29 notes", std::nullopt},
      {"Journal/yyyy-MM-dd", "Other/2024-02-29", std::nullopt},
      {"yyyy/M/d (ddd)", "2024/3/5 (Tue)", TCalendarDay{2024, 3, 5}},
      {"yyyy/M/d (ddd)", "2024/3/5 (Wed)", std::nullopt},
      {"gg ee", "Reiwa 01", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDate(c.format, c.title, "en"), c.day) << c.title;
  EXPECT_EQ(ParseIsoDay("2024-02-29"), (TCalendarDay{2024, 2, 29}));
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "20240101", "2024-01-01x", ""})
    EXPECT_EQ(ParseIsoDay(bad), std::nullopt) << bad;
  // 2024 is a leap year, so two days after February 28 is March 1, not March 2.
  EXPECT_EQ(AddDays({2024, 2, 28}, 2), (TCalendarDay{2024, 3, 1}));
  EXPECT_EQ(AddDays({2024, 1, 1}, -1), (TCalendarDay{2023, 12, 31}));
}

class TemplateSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeSessionWiki(path_, {"a", "b"});
    session_.Open(path_);
  }
  // Declared before path_, whose initializer uses it, and before session_, so that the session is
  // destroyed first.
  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "templates ゴ.wiki";
  TWikiSession session_;
};

TEST_F(TemplateSessionTest, NewPageTakesTheTemplatesNotationAndFilledText) {
  session_.SetCurrentIndex(0);
  session_.CreatePage("Templates/Meeting", TNotation::Pukiwiki, "* {{title}}\n{{date}} {{cursor}}\n{{x}}");
  session_.AppendPage("Templates/Plain", TNotation::Text, "no placeholders");
  TPageTemplates templates(session_);
  EXPECT_EQ(templates.Prefix(), "Templates/");
  EXPECT_EQ(templates.Titles(), (std::vector<std::string>{"Templates/Meeting", "Templates/Plain"}));

  session_.SetCurrentIndex(0);
  // The title in the values is empty, yet the page reads "* Weekly": Create fills {{title}} from
  // the new page's name. The page lands right after the current one, at index 1, and becomes
  // current.
  const TCreatedPage created = templates.Create("Weekly", "Templates/Meeting", {"", Moment(), "en"});
  EXPECT_EQ(created.Index, 1);
  EXPECT_EQ(session_.CurrentIndex(), 1);
  // "* Weekly" and its line break take 9, "2019-05-01 " takes 11.
  EXPECT_EQ(created.Caret, 20u);
  std::unique_ptr<TDocument> stored = session_.PageByTitle("Weekly");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Notation(), TNotation::Pukiwiki);
  EXPECT_EQ(stored->Content(), "* Weekly\n2019-05-01 \n{{x}}");
  EXPECT_EQ(session_.PageByTitle("Templates/Meeting")->Content(), "* {{title}}\n{{date}} {{cursor}}\n{{x}}");

  templates.Create("Copy", "Templates/Plain", {"", Moment(), "en"});
  EXPECT_EQ(session_.PageByTitle("Copy")->Content(), "no placeholders");
  EXPECT_EQ(session_.PageByTitle("Copy")->Notation(), TNotation::Text);

  templates.SetPrefix("Vorlagen/");
  EXPECT_TRUE(templates.Titles().empty());
}

// Covers a missing template, a taken name, an empty name and a macro that throws.
TEST_F(TemplateSessionTest, RefusalsLeaveThePagesAsTheyWere) {
  session_.AppendPage("Templates/T", TNotation::Markdown, "<!-- macro: M -->\nx");
  TPageTemplates templates(session_);
  int runs = 0;
  auto run = [&](const std::string&, const std::string& text, TNotation) {
    ++runs;
    return text;
  };
  EXPECT_THROW(templates.Create("New", "Templates/Missing", {"", Moment(), "en"}, run),
               ETemplatePageNotFound);
  EXPECT_THROW(templates.Create("A", "Templates/T", {"", Moment(), "en"}, run), EPageNameTaken);
  EXPECT_THROW(templates.Create("", "Templates/T", {"", Moment(), "en"}, run), EPageNameEmpty);
  auto failing = [](const std::string&, const std::string&, TNotation) -> std::string {
    throw std::runtime_error("macro failed");
  };
  EXPECT_THROW(templates.Create("New", "Templates/T", {"", Moment(), "en"}, failing), std::runtime_error);
  // The name and the template are checked before the macro runs, so a refused request has no macro
  // side effects. The failing callback is separate and not counted here.
  EXPECT_EQ(runs, 0);
  // The fixture's two pages and the template: the macro's exception came before any page was
  // added.
  EXPECT_EQ(session_.Pages().size(), 3u);
  EXPECT_FALSE(session_.PageByTitle("New"));
}

TEST_F(TemplateSessionTest, JournalOpensOrCreatesTheDaysPageAndWalksTheExistingDays) {
  session_.AppendPage("Templates/Journal", TNotation::Markdown, "# {{date:dddd}}\n{{cursor}}");
  TJournal journal(session_, "en");
  EXPECT_EQ(journal.TitleOf({2024, 3, 5}), "Journal/2024-03-05");

  session_.SetCurrentIndex(0);
  const TJournalPage made = journal.Open({2024, 3, 5}, Moment());
  EXPECT_TRUE(made.Created);
  // With page 0 current, the day's page still goes to the end, behind the two fixture pages and
  // the template.
  EXPECT_EQ(made.Index, 3);
  // "# Tuesday" is 9 long, plus the line break. The weekday comes from the day asked for; Moment()
  // falls on a Wednesday.
  EXPECT_EQ(made.Caret, 10u);
  EXPECT_EQ(session_.PageByTitle("Journal/2024-03-05")->Content(), "# Tuesday\n");
  const TJournalPage again = journal.Open({2024, 3, 5}, Moment());
  EXPECT_FALSE(again.Created);
  EXPECT_EQ(again.Index, 3);
  EXPECT_EQ(session_.Pages().size(), 4u);
  EXPECT_TRUE(journal.HasPage({2024, 3, 5}));
  EXPECT_FALSE(journal.HasPage({2024, 3, 6}));

  journal.Open({2023, 12, 31}, Moment());
  journal.Open({2024, 3, 9}, Moment());
  // Starts like a journal title but does not match the format to its end, so Next must pass over
  // it and go from the 5th to the 9th.
  session_.AppendPage("Journal/2024-03-07 draft", TNotation::Markdown, "");
  EXPECT_EQ(journal.Previous({2024, 3, 5}), (TCalendarDay{2023, 12, 31}));
  EXPECT_EQ(journal.Next({2024, 3, 5}), (TCalendarDay{2024, 3, 9}));
  // The starting day needs no page of its own.
  EXPECT_EQ(journal.Next({2024, 3, 6}), (TCalendarDay{2024, 3, 9}));
  EXPECT_EQ(journal.Previous({2023, 12, 31}), std::nullopt);
  EXPECT_EQ(journal.Next({2024, 3, 9}), std::nullopt);

  // Without its template page the day starts empty; the format is the wiki's.
  TSchemaSettings(session_.File()).SetJournalTemplate("Templates/None");
  // The journal object was made before this change, so Open must take the title format from the
  // wiki's settings at the time of the call.
  TSchemaSettings(session_.File()).SetJournalTitleFormat("'Diary' yyyy.MM.dd (ddd)");
  const TJournalPage plain = journal.Open({2024, 3, 10}, Moment());
  std::unique_ptr<TDocument> page = session_.PageByTitle("Diary 2024.03.10 (Sun)");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Content(), "");
  EXPECT_EQ(page->Notation(), TNotation::Markdown);
  EXPECT_EQ(plain.Caret, 0u);
  EXPECT_EQ(journal.DayOfTitle("Diary 2024.03.10 (Sun)"), (TCalendarDay{2024, 3, 10}));
  EXPECT_EQ(journal.Previous({2024, 3, 20}), (TCalendarDay{2024, 3, 10}));
}

}  // namespace
}  // namespace brisko::testing
