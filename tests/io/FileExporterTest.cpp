#include <sys/stat.h>

#include <cerrno>
#include <regex>
#include <set>

#include "conversion/HtmlEscape.h"
#include "io/FileExporter.h"
#include "io/IoTestSupport.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

class FileExporterTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    dest_ = folder_.path() / "out";
    fs::create_directories(dest_);
  }

  // An export into dest_ with the shipped template and design, or the template folder given.
  TExportResult Export(TExportFormat format, const fs::path& templateFolder = {}, bool pageLinks = true,
                       const std::vector<std::string>& selected = {}, bool selectedOnly = false) {
    TFileExporter exporter(session_);
    return exporter.Export(Request(format, templateFolder, pageLinks, selected, selectedOnly));
  }

  TExportRequest Request(TExportFormat format, const fs::path& templateFolder = {}, bool pageLinks = true,
                         const std::vector<std::string>& selected = {}, bool selectedOnly = false) {
    TExportRequest request;
    request.Settings = TExportSettings::Load(session_);
    request.Settings.Folder = dest_.string();
    request.Settings.Format = format;
    request.Settings.EnablePageLink = pageLinks;
    request.Settings.CopyFolder = false;
    request.Settings.Target = selectedOnly ? TExportTarget::SelectedPages : TExportTarget::AllPages;
    request.SelectedTitles = selected;
    request.TemplateFolder =
        templateFolder.empty() ? fs::path(BRISKO_RESOURCES_DIR) / "template" / "default" : templateFolder;
    request.DesignsFolder = fs::path(BRISKO_RESOURCES_DIR) / "css";
    request.DesignName = "light";
    return request;
  }

  // Every path below the test's folder (wiki, destination and all), with its size for files.
  std::set<std::string> Tree() const {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
      std::string line = entry.path().lexically_relative(folder_.path()).generic_string();
      if (entry.is_regular_file() && entry.path() != wiki_) line += " " + std::to_string(entry.file_size());
      entries.insert(line);
    }
    return entries;
  }

  fs::path Template(const std::string& text) { return Write("templates/t/export.html", text).parent_path(); }

  std::set<std::string> Written() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dest_))
      names.insert(entry.path().lexically_relative(dest_).generic_string());
    return names;
  }

  std::string Out(const std::string& name) const { return ReadBytes(dest_ / name); }

  fs::path dest_;
};

TEST_F(FileExporterTest, FileNamesAreCleanedAndTrimmed) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"a/b:c?", "a b c"},
      {"x*y\\z\"w<v>u|t", "x y z w v u t"},
      {"tab\there\x7f", "tab here"},
      {"  spaced  ", "spaced"},
      {"C# notes 100%", "C# notes 100%"},
      {"日本語.メモ", "日本語.メモ"},
      {"?*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TFileExporter::CleanFileName(c.title), c.name) << c.title;
}

TEST_F(FileExporterTest, NamesAreUniqueAndNeverEmpty) {
  AddPage("a?", "", TNotation::Markdown);
  AddPage("a*", "", TNotation::Markdown);
  AddPage("a", "", TNotation::Markdown);
  AddPage("Note", "", TNotation::Markdown);
  AddPage("note", "", TNotation::Markdown);
  AddPage("?", "", TNotation::Markdown);
  AddPage("page", "", TNotation::Markdown);
  const auto names = TFileExporter(session_).FileNames(TExportSettings{}, TExportFormat::Html);
  const std::map<std::string, std::string> expected = {
      {"a?", "a.html"},        {"a*", "a_2.html"}, {"a", "a_3.html"},       {"Note", "Note.html"},
      {"note", "note_2.html"}, {"?", "page.html"}, {"page", "page_2.html"},
  };
  EXPECT_EQ(names, expected);
}

TEST_F(FileExporterTest, TextFilesTakeTheirNotationsExtensionAndCrLfLines) {
  AddPage("md", "line 1\nline 2", TNotation::Markdown);
  AddPage("puki", "*head\r\nbody\r\n", TNotation::Pukiwiki);
  AddPage("plain", "a\rb\n\nc", TNotation::Text);
  AddPage("empty", "", TNotation::Text);
  AddPage("a/b:c?", "x", TNotation::Markdown);
  TExportSettings extensions = TExportSettings::Load(session_);
  extensions.ExtensionPukiwiki = ".wiki.txt";
  extensions.ExtensionText = "txt";  // kept without a dot
  extensions.StoreExtensions(session_);

  const TExportResult result = Export(TExportFormat::Text);
  EXPECT_EQ(result.Status, TExportStatus::Exported);
  EXPECT_EQ(result.Message, "ファイルを出力しました。");
  EXPECT_EQ(Written(),
            (std::set<std::string>{"md.txt", "puki.wiki.txt", "plaintxt", "emptytxt", "a b c.txt"}));
  EXPECT_EQ(Out("md.txt"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(Out("puki.wiki.txt"), "*head\r\nbody\r\n");
  EXPECT_EQ(Out("plaintxt"), "a\r\nb\r\n\r\nc\r\n");
  EXPECT_EQ(Out("emptytxt"), "");

  const TExportSettings stored = TExportSettings::Load(session_);
  EXPECT_EQ(stored.Folder, dest_.string());
  EXPECT_EQ(stored.Format, TExportFormat::Text);
  EXPECT_FALSE(stored.CopyFolder);
}

TEST_F(FileExporterTest, EveryLinkOfTheHtmlExportReachesAnExportedFile) {
  const std::vector<std::string> titles = {"C# notes 100%", "a b",  "日本語", "a/b:c?",
                                           "Note",          "note", "x&y",    "plus+sign"};
  std::string links;
  for (const std::string& title : titles) links += "[[" + title + "]]\n";
  for (const std::string& title : titles) AddPage(title, "# " + title + "\n\n" + links, TNotation::Markdown);
  AddPage("puki", "[[C# notes 100%]] [[日本語]]\n", TNotation::Pukiwiki);

  const TExportResult result = Export(TExportFormat::Html);
  ASSERT_EQ(result.Status, TExportStatus::Exported) << result.Message;
  ASSERT_EQ(result.Files.size(), titles.size() + 1);
  const std::regex attribute("(href|src)=\"([^\"]*)\"");
  std::size_t pageLinks = 0;
  for (const fs::path& file : result.Files) {
    const std::string html = ReadBytes(file);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\r\n", 0), 0u) << file;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator();
         ++it) {
      std::string target = (*it)[2];
      for (std::size_t at; (at = target.find("&amp;")) != std::string::npos;) target.replace(at, 5, "&");
      ASSERT_EQ(target.find(':'), std::string::npos) << target;  // no scheme: a file beside the page
      ASSERT_EQ(target.find('#'), std::string::npos) << target;
      const fs::path resolved = file.parent_path() / html::DecodePercent(target);
      EXPECT_TRUE(fs::is_regular_file(resolved)) << target << " in " << file;
      if (target.size() > 5 && target.substr(target.size() - 5) == ".html") ++pageLinks;
    }
  }
  EXPECT_EQ(pageLinks, titles.size() * titles.size() + 2);
  EXPECT_NE(Out("puki.html").find("href=\"C%23%20notes%20100%25.html\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dest_ / "css" / "light" / "style.css"));
}

TEST_F(FileExporterTest, IncludedPagesLinkToFilesEvenWithPageLinksOff) {
  AddPage("Main page", "# Top\n\n[[Target]]\n", TNotation::Markdown);
  AddPage("Inc", "# Included\n\n[[Target]]\n", TNotation::Markdown);
  AddPage("Target", "", TNotation::Text);
  const fs::path templates =
      Template("<title><#Title></title>\n<#Main>\n<#Include Inc>\n<#Include Missing>\n<#Other>");
  ASSERT_EQ(Export(TExportFormat::Html, templates, false, {"Main page"}, true).Status,
            TExportStatus::Exported);
  EXPECT_EQ(Written(), (std::set<std::string>{"Main page.html", "css", "css/light", "css/light/style.css"}));
  const std::string html = Out("Main page.html");
  // The page's own heading has its id, its page link is plain text; the included page's heading
  // has no id and its link goes to the exported file.
  EXPECT_NE(html.find("<h1 id="), std::string::npos) << html;
  EXPECT_NE(html.find("<h1>Included</h1>"), std::string::npos) << html;
  EXPECT_EQ(html.find("href=\"Target.html\""), html.rfind("href=\"Target.html\"")) << html;
  EXPECT_GT(html.find("href=\"Target.html\""), html.find("Included")) << html;
  EXPECT_NE(html.find("[[Target]]"), std::string::npos) << html;
}

TEST_F(FileExporterTest, ScriptsRunOnlyWithTheRunsNonce) {
  AddPage("one", "x");
  AddPage("two", "<script>alert(1)</script>");
  const fs::path bare =
      Template("<html><head><title><#Title></title></head><body><#Main><script nonce=\"<#Nonce>\"></script>");
  ASSERT_EQ(Export(TExportFormat::Html, bare).Status, TExportStatus::Exported);
  const std::regex policy(
      "<head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-([0-9A-F-]{36})'; "
      "object-src 'none'; base-uri 'none'; form-action 'none'\">");
  std::smatch one, two;
  const std::string first = Out("one.html"), second = Out("two.html");
  ASSERT_TRUE(std::regex_search(first, one, policy)) << first;
  ASSERT_TRUE(std::regex_search(second, two, policy)) << second;
  EXPECT_EQ(one[1], two[1]);
  EXPECT_NE(first.find("<script nonce=\"" + one[1].str() + "\">"), std::string::npos);

  // A template with a policy of its own keeps it alone.
  ASSERT_EQ(Export(TExportFormat::Html).Status, TExportStatus::Exported);
  const std::string shipped = Out("one.html");
  EXPECT_EQ(shipped.find("Content-Security-Policy"), shipped.rfind("Content-Security-Policy"));
}

TEST_F(FileExporterTest, RefusalsWriteNothing) {
  AddPage("page", "text");
  const fs::path noTemplate = folder_.path() / "templates" / "empty";
  fs::create_directories(noTemplate);
  TExportResult result = Export(TExportFormat::Html, noTemplate);
  EXPECT_EQ(result.Status, TExportStatus::TemplateNotFound);
  EXPECT_EQ(result.Message,
            "テンプレートファイルが見つかりません。\r\n" + (noTemplate / "export.html").string());
  EXPECT_TRUE(Written().empty());

  result = Export(TExportFormat::Html, {}, true, {}, true);
  EXPECT_EQ(result.Status, TExportStatus::NothingSelected);
  EXPECT_FALSE(result.IsError());
  EXPECT_EQ(result.Message, "ページが選択されていないため、ファイルを出力しませんでした。");
  EXPECT_TRUE(Written().empty());
  const TExportSettings stored = TExportSettings::Load(session_);
  EXPECT_EQ(stored.Folder, dest_.string());
  EXPECT_EQ(stored.Format, TExportFormat::Html);
  EXPECT_EQ(stored.Target, TExportTarget::SelectedPages);

  const fs::path missing = folder_.path() / "missing";
  dest_ = missing;
  result = Export(TExportFormat::Text);
  EXPECT_EQ(result.Status, TExportStatus::FolderNotFound);
  EXPECT_EQ(result.Message, "出力先フォルダーが見つかりません。[" + missing.string() + "]");
  dest_.clear();
  result = Export(TExportFormat::Text);
  EXPECT_EQ(result.Status, TExportStatus::InputFolder);
  EXPECT_EQ(result.Message, "出力先フォルダーを入力してください。");
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileExporterTest, FoldersBesideTheWikiAreCopiedButNeverIntoThemselves) {
  AddPage("page", "![](img/pic.png)");
  Write("wiki/img/pic.png", "png");
  Write("wiki/img/deep/more.txt", "more");
  Write("wiki/beside.txt", "not copied");
  dest_ = wiki_.parent_path() / "site" / "out";
  fs::create_directories(dest_);
  TExportRequest request;
  request.Settings.Folder = dest_.string();
  request.Settings.Format = TExportFormat::Html;
  request.Settings.CopyFolder = true;
  request.TemplateFolder = fs::path(BRISKO_RESOURCES_DIR) / "template" / "default";
  const TExportResult result = TFileExporter(session_).Export(request);
  ASSERT_EQ(result.Status, TExportStatus::Exported) << result.Message;
  EXPECT_EQ(Written(),
            (std::set<std::string>{"page.html", "img", "img/pic.png", "img/deep", "img/deep/more.txt"}));

  // Exporting into the wiki's own folder copies nothing onto itself.
  dest_ = wiki_.parent_path();
  request.Settings.Folder = dest_.string();
  const TExportResult again = TFileExporter(session_).Export(request);
  EXPECT_EQ(again.Status, TExportStatus::Exported) << again.Message;
  EXPECT_EQ(ReadBytes(dest_ / "img" / "pic.png"), "png");
  EXPECT_FALSE(fs::exists(dest_ / "site" / "site"));
}

TEST_F(FileExporterTest, AFailedCopyStopsBeforeThePages) {
  AddPage("page", "text");
  Write("out/css", "a file where the design's folder goes");
  const TExportResult result = Export(TExportFormat::Html);
  EXPECT_EQ(result.Status, TExportStatus::CopyFolderError);
  EXPECT_EQ(result.Message.rfind("フォルダーのコピー中にエラーが発生しました。\r\n", 0), 0u)
      << result.Message;
  EXPECT_GT(result.Message.size(), std::string("フォルダーのコピー中にエラーが発生しました。\r\n").size());
  EXPECT_EQ(Written(), std::set<std::string>{"css"});
}

TEST_F(FileExporterTest, CancellingStopsBeforeTheNextFile) {
  for (const char* title : {"1", "2", "3"}) AddPage(title, "x");
  TExportRequest request;
  request.Settings.Folder = dest_.string();
  const TExportResult result =
      TFileExporter(session_).Export(request, [](std::size_t done, std::size_t, const std::string&) {
        return done == 2 ? TIoStep::Cancel : TIoStep::Continue;
      });
  EXPECT_EQ(result.Status, TExportStatus::Cancelled);
  EXPECT_EQ(result.Message, "エクスポートを中止しました。2 件のファイルを出力しました。");
  EXPECT_EQ(Written(), (std::set<std::string>{"1.txt", "2.txt"}));
}

TEST_F(FileExporterTest, HostileExtensionsAndTitlesWriteOnlyInsideTheDestination) {
  AddPage(".", "dot", TNotation::Markdown);
  AddPage("..", "dots", TNotation::Pukiwiki);
  AddPage("../x", "up", TNotation::Text);
  AddPage("a/../../b", "deep", TNotation::Markdown);
  struct Case {
    const char* markdown;
    const char* pukiwiki;
    const char* text;
    TExportFormat format;
    std::set<std::string> files;
    std::size_t warnings;
  } cases[] = {
      {"/../../../X", "x/y", "..", TExportFormat::Text, {"..txt", "...txt", ".. x.txt", "a .. .. b.txt"}, 3},
      {"", "", "", TExportFormat::Text, {"page", "page_2", ".. x", "a .. .. b"}, 0},
      {"/../../../X",
       "x/y",
       "..",
       TExportFormat::Html,
       {"..html", "...html", ".. x.html", "a .. .. b.html"},
       3},
  };
  for (const Case& c : cases) {
    fs::remove_all(dest_);
    fs::create_directories(dest_);
    TExportSettings extensions = TExportSettings::Load(session_);
    extensions.ExtensionMarkdown = c.markdown;
    extensions.ExtensionPukiwiki = c.pukiwiki;
    extensions.ExtensionText = c.text;
    extensions.StoreExtensions(session_);
    std::set<std::string> expected = Tree();
    const TExportResult result = Export(c.format);
    ASSERT_EQ(result.Status, TExportStatus::Exported) << result.Message;
    ASSERT_EQ(result.Warnings.size(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_EQ(result.Warnings[0],
                "拡張子の設定 ExtensionMarkdown が正しくないため \".txt\" を使いました。[/../../../X]");
    }
    std::set<std::string> pages = Written();
    pages.erase("css");
    for (auto it = pages.begin(); it != pages.end();) it = it->rfind("css/", 0) == 0 ? pages.erase(it) : ++it;
    EXPECT_EQ(pages, c.files) << c.markdown;
    for (const auto& entry : fs::recursive_directory_iterator(dest_))
      expected.insert(entry.path().lexically_relative(folder_.path()).generic_string() +
                      (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    EXPECT_EQ(Tree(), expected) << "something was written outside " << dest_;
  }
}

TEST_F(FileExporterTest, LinksCopiedFromBesideTheWikiLeadNoWriteOutside) {
  AddPage("page", "text");
  const fs::path outside = folder_.path() / "outside";
  fs::create_directories(outside);
  fs::create_directories(wiki_.parent_path() / "css");
  fs::create_directory_symlink(outside, wiki_.parent_path() / "css" / "light");
  TExportRequest request = Request(TExportFormat::Html);
  request.Settings.CopyFolder = true;
  request.DesignName.clear();
  // The link is copied as a link; a later export's style sheets must not go through it.
  ASSERT_EQ(TFileExporter(session_).Export(request).Status, TExportStatus::Exported);
  ASSERT_TRUE(fs::is_symlink(dest_ / "css" / "light"));
  request.Settings.CopyFolder = false;
  request.DesignName = "light";
  const TExportResult result = TFileExporter(session_).Export(request);
  EXPECT_EQ(result.Status, TExportStatus::CopyFolderError);
  EXPECT_NE(result.Message.find("lies outside the destination folder"), std::string::npos) << result.Message;
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(FileExporterTest, AFailedWriteLeavesTheEarlierFileWhole) {
  AddPage("first", "old first");
  AddPage("second", "old second");
  ASSERT_EQ(Export(TExportFormat::Text).Status, TExportStatus::Exported);
  session_.ChangePage(0, [] {
    TPageChanges changes;
    changes.Content = "new first, longer than before";
    return changes;
  }());
  TFileExporter exporter(session_);
  int writes = 0;
  // The disk fills up in the middle of the first file.
  exporter.SetWriteBytes([&](int fd, const char* data, std::size_t size) -> ssize_t {
    if (++writes == 1) return ::write(fd, data, std::min<std::size_t>(size, 4));
    errno = ENOSPC;
    return -1;
  });
  const TExportResult result = exporter.Export(Request(TExportFormat::Text));
  EXPECT_EQ(result.Status, TExportStatus::WriteError);
  EXPECT_NE(result.Message.find("No space left on device"), std::string::npos) << result.Message;
  EXPECT_EQ(Out("first.txt"), "old first\r\n");
  EXPECT_EQ(Out("second.txt"), "old second\r\n");
  EXPECT_EQ(Written(), (std::set<std::string>{"first.txt", "second.txt"}));

  // The design's style sheets are replaced the same way.
  ASSERT_EQ(Export(TExportFormat::Html).Status, TExportStatus::Exported);
  const std::string sheet = Out("css/light/style.css");
  ASSERT_FALSE(sheet.empty());
  writes = 0;
  const TExportResult html = exporter.Export(Request(TExportFormat::Html));
  EXPECT_EQ(html.Status, TExportStatus::CopyFolderError);
  EXPECT_TRUE(Out("css/light/style.css") == sheet);
  for (const std::string& name : Written()) EXPECT_EQ(name.find(".brisko-"), std::string::npos) << name;
}

TEST_F(FileExporterTest, AReadOnlyWikiIsExportedWithoutWritingToIt) {
  AddPage("page", "text");
  TExportSettings extensions = TExportSettings::Load(session_);
  extensions.ExtensionMarkdown = "x/y";
  extensions.StoreExtensions(session_);
  const std::string before = ReadBytes(wiki_);
  ASSERT_EQ(::chmod(wiki_.c_str(), 0444), 0);
  const TExportResult result = Export(TExportFormat::Text);
  ::chmod(wiki_.c_str(), 0644);
  EXPECT_EQ(result.Status, TExportStatus::Exported) << result.Message;
  EXPECT_EQ(Written(), std::set<std::string>{"page.txt"});
  EXPECT_TRUE(ReadBytes(wiki_) == before) << "the read-only wiki changed";
  EXPECT_EQ(TExportSettings::Load(session_).Folder, "");

  // Exporting again with the choices already stored leaves the file as it is too.
  ASSERT_EQ(Export(TExportFormat::Text).Status, TExportStatus::Exported);
  const std::string stored = ReadBytes(wiki_);
  ASSERT_EQ(Export(TExportFormat::Text).Status, TExportStatus::Exported);
  EXPECT_TRUE(ReadBytes(wiki_) == stored) << "an unchanged choice was written again";
}

}  // namespace
}  // namespace brisko::testing

namespace brisko::testing {
namespace {

TEST_F(FileExporterTest, AttachmentsAreWrittenBesideTheirPageAndReferencesReachThem) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
  session_.LoadPlugins(fs::path(BRISKO_RESOURCES_DIR) / "plugin");
  AddPage("A page: 100%", "![](shot%201.png) [doc](Doc.pdf) [other](doc.PDF) ![](none.png)",
          TNotation::Markdown);
  AddPage("puki", "#ref(shot 1.png)\n&ref(gone.png);\n", TNotation::Pukiwiki);
  AddPage("plain", "no files", TNotation::Markdown);
  for (int index : {0, 1}) session_.Attachments().Attach(index, "shot 1.png", png);
  session_.Attachments().Attach(0, "Doc.pdf", "%PDF-1");
  session_.Attachments().Attach(0, "doc.PDF", "%PDF-2");

  const TExportResult result = Export(TExportFormat::Html);
  ASSERT_EQ(result.Status, TExportStatus::Exported) << result.Message;
  const std::string page = Out("A page  100%.html");
  EXPECT_NE(page.find("src=\"A%20page%20%20100%25.files/shot%201.png\""), std::string::npos) << page;
  // Names that differ only in case get names of their own, so that they survive any disk.
  EXPECT_NE(page.find("href=\"A%20page%20%20100%25.files/Doc.pdf\""), std::string::npos);
  EXPECT_NE(page.find("href=\"A%20page%20%20100%25.files/doc_2.PDF\""), std::string::npos);
  EXPECT_NE(page.find("src=\"none.png\""), std::string::npos);
  EXPECT_EQ(ReadBytes(dest_ / "A page  100%.files" / "shot 1.png"), png);
  EXPECT_EQ(ReadBytes(dest_ / "A page  100%.files" / "Doc.pdf"), "%PDF-1");
  EXPECT_EQ(ReadBytes(dest_ / "A page  100%.files" / "doc_2.PDF"), "%PDF-2");
  const std::string puki = Out("puki.html");
  EXPECT_NE(puki.find("<img class=\"attachment\" src=\"puki.files/shot%201.png\" alt=\"shot 1.png\" />"),
            std::string::npos)
      << puki;
  EXPECT_NE(puki.find("<span class=\"attachment-missing\">gone.png</span>"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dest_ / "puki.files" / "shot 1.png"));
  EXPECT_FALSE(fs::exists(dest_ / "plain.files"));
}

}  // namespace
}  // namespace brisko::testing
