#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "io/FileImporter.h"
#include "io/IoTestSupport.h"
#include "storage/WikiSettings.h"
#include "util/Unicode.h"

namespace brisko::testing {
namespace {

class FileImporterTest : public IoTest {
 protected:
  // UTF-16 or UTF-32 (`unit` bytes), or Latin-1 with `unit` 1.
  static std::string Encode(const std::string& utf8, int unit, bool bigEndian = false) {
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out += static_cast<char>((value >> shift) & 0xFF);
      }
    };
    for (std::size_t pos = 0, length = 0; pos < utf8.size(); pos += length) {
      const char32_t cp = unicode::decode(utf8, pos, &length);
      if (unit == 2 && cp > 0xFFFF) {
        put(0xD800 + ((cp - 0x10000) >> 10), 2);
        put(0xDC00 + ((cp - 0x10000) & 0x3FF), 2);
      } else {
        put(cp, unit);
      }
    }
    return out;
  }
  TImportResult Import(const std::vector<std::string>& paths, TPageExists exists = TPageExists::Overwrite,
                       const std::string& currentPage = {}, TNotation notation = TNotation::Markdown) {
    TImportOptions options;
    options.Notation = notation;
    options.Exists = exists;
    options.CurrentPage = currentPage;
    return TFileImporter(session_).Import(TFileImporter::CollectFiles(paths, false), options);
  }
};

TEST_F(FileImporterTest, TitleIsTheNameWithoutItsLastExtension) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/x/archive.tar.txt", "archive.tar"}, {"/x/note.md", "note"}, {"/x/README", "README"}, {"/x/.txt", ""},
      {"/x.d/日本語.txt", "日本語"},
  };
  for (const Case& c : cases) EXPECT_EQ(TFileImporter::TitleOf(c.path), c.title) << c.path;
}

TEST_F(FileImporterTest, NewPagesFollowTheLastPageInCaseInsensitiveOrder) {
  const auto b = Write("in/B.txt", "b");
  const auto a = Write("in/a.txt", "a");
  const auto c = Write("in/c.md", "c");
  const TImportResult result =
      Import({c.string(), b.string(), a.string()}, TPageExists::Overwrite, {}, TNotation::Pukiwiki);
  EXPECT_TRUE(result.Imported);
  EXPECT_EQ(result.Created, 3u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "B", "c"}));
  for (int i = 0; i < 3; ++i) {
    const TDocument& page = session_.Pages()[static_cast<std::size_t>(i)];
    EXPECT_EQ(page.SortOrder(), i) << page.Title();  // 0 for the first page of an empty wiki
    EXPECT_EQ(page.Notation(), TNotation::Pukiwiki);
  }
  EXPECT_EQ(StoredText(Page("B")), "b");
  EXPECT_EQ(result.Message(), "インポートしました。");

  // The next run continues after the last page.
  const auto d = Write("in/d.txt", "d");
  Import({d.string()});
  EXPECT_EQ(Page("d").SortOrder(), 3);
}

TEST_F(FileImporterTest, ExistingTitlesFollowTheRule) {
  struct Case {
    TPageExists rule;
    std::vector<std::string> titles;
    std::string noteText;
  } cases[] = {
      {TPageExists::Overwrite, {"note", "note_2", "Other"}, "new"},
      {TPageExists::Skip, {"note", "note_2", "Other"}, "old"},
      {TPageExists::Rename, {"note", "note_2", "Other", "note_3"}, "old"},
  };
  for (const Case& c : cases) {
    for (const std::string& title : Titles()) session_.DeletePage(session_.IndexOfTitle(title));
    AddPage("note", "old");
    AddPage("note_2", "two");
    AddPage("Other", "other");
    const auto file = Write("in/note.txt", "new");
    const TImportResult result = Import({file.string()}, c.rule, "note");
    EXPECT_EQ(Titles(), c.titles) << static_cast<int>(c.rule);
    EXPECT_EQ(StoredText(Page("note")), c.noteText);
    EXPECT_EQ(result.UpdatedCurrentPage, c.rule == TPageExists::Overwrite);
    EXPECT_TRUE(result.Imported);
    if (c.rule == TPageExists::Rename) {
      EXPECT_EQ(StoredText(Page("note_3")), "new");
    }
  }
}

// A page added by another program after the list was read is taken as existing, by every rule.
TEST_F(FileImporterTest, APageAddedOutsideCountsAsExisting) {
  struct Case {
    TPageExists rule;
    std::vector<std::string> titles;
    std::string noteText;
  } cases[] = {
      {TPageExists::Overwrite, {"Start", "note"}, "new"},
      {TPageExists::Skip, {"Start", "note"}, "outside"},
      {TPageExists::Rename, {"Start", "note", "note_2"}, "outside"},
  };
  for (const Case& c : cases) {
    for (const std::string& title : Titles()) session_.DeletePage(session_.IndexOfTitle(title));
    AddPage("Start", "start");
    {
      TWikiSession outside;
      outside.Open(wiki_);
      outside.AppendPage("note", TNotation::Markdown, "outside");
      outside.Leave();
    }
    const auto file = Write("in/note.txt", "new");
    const TImportResult result = Import({file.string()}, c.rule);
    EXPECT_TRUE(result.Imported) << static_cast<int>(c.rule);
    EXPECT_EQ(Titles(), c.titles) << static_cast<int>(c.rule);
    EXPECT_EQ(StoredText(Page("note")), c.noteText) << static_cast<int>(c.rule);
  }
}

TEST_F(FileImporterTest, TitlesCompareWithLetterCase) {
  AddPage("note", "old");
  const auto file = Write("in/Note.txt", "new");
  Import({file.string()}, TPageExists::Overwrite, "note");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"note", "Note"}));
  EXPECT_EQ(StoredText(Page("note")), "old");
}

TEST_F(FileImporterTest, OverwriteSkipsReadOnlyPagesSilently) {
  AddPage("locked", "old", TNotation::Text);
  TPageChanges readOnly;
  readOnly.ReadOnly = true;
  session_.ChangePage(0, readOnly);
  const auto file = Write("in/locked.md", "new");
  const TImportResult result = Import({file.string()}, TPageExists::Overwrite, "locked");
  EXPECT_EQ(StoredText(Page("locked")), "old");
  EXPECT_EQ(Page("locked").Notation(), TNotation::Text);
  EXPECT_FALSE(result.UpdatedCurrentPage);
  EXPECT_TRUE(result.Notes.empty());
  EXPECT_EQ(result.Message(), "インポートしました。");
}

TEST_F(FileImporterTest, SameTitleTwiceInOneRunOverwritesInSortedOrder) {
  const auto txt = Write("in/a.txt", "from txt");
  const auto md = Write("in/a.md", "from md");
  // "a.md" sorts before "a.txt": the page is made from it, then overwritten.
  Import({txt.string(), md.string()}, TPageExists::Overwrite);
  EXPECT_EQ(Titles(), std::vector<std::string>{"a"});
  EXPECT_EQ(StoredText(Page("a")), "from txt");
  Import({txt.string(), md.string()}, TPageExists::Rename);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "a_2", "a_3"}));
  EXPECT_EQ(StoredText(Page("a_2")), "from md");
  EXPECT_EQ(StoredText(Page("a_3")), "from txt");
}

TEST_F(FileImporterTest, DecodesUtf8ShiftJisAndSkipsAByteOrderMark) {
  const auto sjis = Write("in/sjis.txt", "\x93\xfa\x96\x7b\x8c\xea\r\n");  // 日本語 in Shift_JIS
  const auto utf8 = Write("in/utf8.txt", "\xEF\xBB\xBF日本語");
  Import({sjis.string(), utf8.string()});
  EXPECT_EQ(StoredText(Page("sjis")), "日本語\r\n");
  EXPECT_EQ(StoredText(Page("utf8")), "日本語");
}

TEST_F(FileImporterTest, EachEncodingIsReadToTheExactText) {
  const std::string text = "Grüße, 日本語 and 😀\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8-mark", "\xEF\xBB\xBF" + text},
      {"utf8", text},
      {"utf16le", std::string("\xFF\xFE", 2) + Encode(text, 2)},
      {"utf16be", std::string("\xFE\xFF", 2) + Encode(text, 2, true)},
      {"utf32le", std::string("\xFF\xFE\x00\x00", 4) + Encode(text, 4)},
      {"utf32be", std::string("\x00\x00\xFE\xFF", 4) + Encode(text, 4, true)},
      {"shift_jis", "Gr\x81\x5B\x83\x5A, \x93\xfa\x96\x7b\x8c\xea\r\n"},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(Write(std::string("in/") + c.name + ".txt", c.bytes).string());
  const TImportResult result = Import(paths);
  EXPECT_TRUE(result.Notes.empty());
  for (const Case& c : cases)
    EXPECT_EQ(StoredText(Page(c.name)), c.name == std::string("shift_jis") ? "Grーセ, 日本語\r\n" : text)
        << c.name;
}

TEST_F(FileImporterTest, WhatIsNotTextIsLeftOutAndTheRestImported) {
  const std::string latin1Text =
      "Café crème brûlée, naïve façade. Déjà vu, à la carte: résumé très élégant.\n";
  const auto latin1 = Write("in/latin1.txt", Encode(latin1Text, 1));
  const auto binary = Write("in/binary.txt", std::string("PK\x03\x04\x00\x00"
                                                         "data",
                                                         10));
  const auto large = Write("in/large.txt", "");
  // Sparse: the test writes no 65 MB.
  ASSERT_EQ(::truncate(large.c_str(), 65 << 20), 0);
  const auto fifo = folder_.path() / "in" / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto kept = Write("in/kept.txt", "kept");
  const TImportResult result =
      Import({latin1.string(), binary.string(), large.string(), fifo.string(), kept.string()});
  EXPECT_FALSE(result.Error) << *result.Error;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"kept", "latin1"}));
  EXPECT_EQ(StoredText(Page("latin1")), latin1Text);
  EXPECT_EQ(StoredText(Page("kept")), "kept");
  EXPECT_EQ(result.SkippedFiles, 3u);
  EXPECT_EQ(result.Notes, (std::vector<std::string>{
                              "テキストファイルではないためスキップしました。[" + binary.string() + "]",
                              "通常のファイルではないためスキップしました。[" + fifo.string() + "]",
                              "ファイルが 64 MB を超えるためスキップしました。[" + large.string() + "]",
                              "文字コードを ISO-8859-1 と推定して読み込みました。[" + latin1.string() + "]",
                          }));
  EXPECT_EQ(result.Message(), "インポートしました。\r\n3 件のファイルをスキップしました。");
}

TEST_F(FileImporterTest, AFileWithoutTitleIsSkippedWithAMessage) {
  const auto empty = Write("in/.txt", "nothing");
  const auto kept = Write("in/kept.txt", "kept");
  const TImportResult result = Import({empty.string(), kept.string()});
  EXPECT_EQ(Titles(), std::vector<std::string>{"kept"});
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_EQ(result.Notes[0], "ファイル名が空のためスキップしました。[" + empty.string() + "]");
}

TEST_F(FileImporterTest, AnErrorStopsAtItsFileAndKeepsThePagesBefore) {
  const auto first = Write("in/1.txt", "one");
  const auto last = Write("in/3.txt", "three");
  std::vector<TImportFile> files = {
      {first.string(), "1"}, {(folder_.path() / "in/2.txt").string(), "2"}, {last.string(), "3"}};
  const TImportResult result = TFileImporter(session_).Import(files, {});
  ASSERT_TRUE(result.Error.has_value());
  EXPECT_EQ(result.FailedFile, files[1].Path);
  EXPECT_EQ(Titles(), std::vector<std::string>{"1"});
  EXPECT_EQ(result.Message().rfind("インポート中にエラーが発生しました。[" + files[1].Path + "]\r\n", 0), 0u)
      << result.Message();
}

TEST_F(FileImporterTest, CancellingKeepsThePagesWrittenAndSaysHowMany) {
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(Write("in/" + std::to_string(i) + ".txt", "text").string());
  std::vector<std::size_t> seen;
  const TImportResult result =
      TFileImporter(session_).Import(TFileImporter::CollectFiles(paths, false), {},
                                     [&](std::size_t done, std::size_t total, const std::string&) {
                                       EXPECT_EQ(total, 5u);
                                       seen.push_back(done);
                                       return done == 2 ? TIoStep::Cancel : TIoStep::Continue;
                                     });
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(result.Message(), "インポートを中止しました。2 件のページを書き込みました。");
}

TEST_F(FileImporterTest, FoldersNeedRecursiveAndKeepTheRelativePathInTheTitle) {
  Write("tree/top.md", "top");
  Write("tree/sub/deeper/leaf.txt", "leaf");
  Write("tree/.git/config", "hidden");
  const std::string tree = (folder_.path() / "tree").string();
  EXPECT_THROW(TFileImporter::CollectFiles({tree}, false), std::runtime_error);
  EXPECT_THROW(TFileImporter::CollectFiles({(folder_.path() / "missing.txt").string()}, false),
               std::runtime_error);
  TFileImporter(session_).Import(TFileImporter::CollectFiles({tree}, true), {});
  EXPECT_EQ(Titles(), (std::vector<std::string>{"sub/deeper/leaf", "top"}));

  // The wiki's own folder: the open wiki file is no text to import.
  Write("wiki/beside.txt", "beside");
  const TImportResult result =
      TFileImporter(session_).Import(TFileImporter::CollectFiles({wiki_.parent_path().string()}, true), {});
  EXPECT_EQ(Titles(), (std::vector<std::string>{"sub/deeper/leaf", "top", "beside"}));
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_EQ(result.Notes[0], "開いている Wiki ファイルはインポートできません。[" + wiki_.string() + "]");
}

TEST_F(FileImporterTest, AThousandFilesBecomeAThousandPagesInOrder) {
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%03d", i % 2 ? 'P' : 'p', i);
    expected.push_back(name);
    Write(std::string("many/") + name + ".txt", "page " + std::to_string(i));
  }
  const TImportResult result = TFileImporter(session_).Import(
      TFileImporter::CollectFiles({(folder_.path() / "many").string()}, true), {});
  EXPECT_EQ(result.Created, 1000u);
  EXPECT_EQ(Titles(), expected);  // p000, P001, p002, ...: letter case does not sort
  EXPECT_EQ(session_.Pages().back().SortOrder(), 999);
  session_.ReloadPages();
  EXPECT_EQ(session_.Pages().size(), 1000u);
  EXPECT_EQ(StoredText(Page("P999")), "page 999");
}

TEST_F(FileImporterTest, ChoicesKeepTheNotationsStoredValue) {
  TWikiSettings settings;
  settings.Open(folder_.path() / "settings.db");
  TImportChoices defaults = TImportChoices::Load(settings);
  EXPECT_EQ(defaults.Notation, TNotation::Markdown);
  EXPECT_EQ(defaults.Exists, TPageExists::Overwrite);
  // Text is item 2 of the drop-down but is stored as 0.
  TImportChoices{TNotation::Text, TPageExists::Rename}.Store(settings);
  EXPECT_EQ(settings.ReadInteger("ImportNotation", -1), 0);
  EXPECT_EQ(settings.ReadInteger("ImportExistsPage", -1), 2);
  EXPECT_EQ(TImportChoices::Load(settings).Notation, TNotation::Text);
  settings.WriteInteger("ImportNotation", 9);
  settings.WriteInteger("ImportExistsPage", 7);
  EXPECT_EQ(TImportChoices::Load(settings).Notation, TNotation::Markdown);
  EXPECT_EQ(TImportChoices::Load(settings).Exists, TPageExists::Overwrite);
}

}  // namespace
}  // namespace brisko::testing
