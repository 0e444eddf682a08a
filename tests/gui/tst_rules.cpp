// Rules of the page view and the main window that need no window.
#include <QtTest>
#include <fstream>

#include "app/BrowserScheme.h"
#include "app/RecentFile.h"
#include "app/TableOfContents.h"
#include "app/WebMessage.h"
#include "conversion/PageRenderer.h"
#include "conversion/ResourceFolder.h"
#include "storage/Document.h"

using namespace brisko;

namespace {

void WriteFile(const QString& path, const std::string& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

}  // namespace

class RulesTest : public QObject {
  Q_OBJECT

 private slots:
  void pageLinksDecodeToTheExactTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    QTest::newRow("plain") << "Home" << "wikipage://Home";
    QTest::newRow("awkward") << "A + B & C <D>" << "wikipage://A%20+%20B%20&%20C%20%3CD%3E";
    QTest::newRow("quotes and percent") << "50% \"x\" 'y' #z" << "wikipage://50%25%20%22x%22%20%27y%27%20%23z";
    QTest::newRow("japanese") << "日記" << "wikipage://%E6%97%A5%E8%A8%98";
    QTest::newRow("slash and colon") << "a/b:c?d" << "wikipage://a/b:c?d";
  }
  void pageLinksDecodeToTheExactTitle() {
    QFETCH(QString, title);
    QFETCH(QString, link);
    QCOMPARE(QString::fromStdString(PageLinkOf(title.toStdString())), link);
    QCOMPARE(QString::fromStdString(DecodePageLink(link.toStdString())), title);
  }

  void malformedPageLinksAreRefused() {
    for (const char* link : {"wikipage://a%G1", "wikipage://a%4", "wikipage://%", "wikipage://%FF"}) {
      QVERIFY_THROWS_EXCEPTION(std::runtime_error, DecodePageLink(link));
    }
  }

  void contentUpdateScriptKeepsTheText() {
    QCOMPARE(QString::fromStdString(ContentUpdateScript("<p>a\\b \"q\"</p>\r\n<p>x</p>\ny", false)),
             QStringLiteral("document.getElementById(\"content\").innerHTML = \"<p>a\\\\b \\\"q\\\"</p>\\n<p>x</p>\\ny\";"));
    QVERIFY(QString::fromStdString(ContentUpdateScript("", true))
                .endsWith(QStringLiteral("window.scrollTo(0, document.body.scrollHeight); ")));
  }

  void nonceIsAnUpperCaseGuid() {
    const std::string nonce = NewNonce();
    QCOMPARE(nonce.size(), std::size_t{36});
    QCOMPARE(QString::fromStdString(nonce).toUpper(), QString::fromStdString(nonce));
    QCOMPARE(nonce[8], '-');
    QVERIFY(NewNonce() != nonce);
  }

  void recentFilesKeepTenMostRecentFirst() {
    TRecentFile recent(10);
    for (int i = 0; i < 11; ++i) recent.Add("/w/" + std::to_string(i) + ".wiki");
    QCOMPARE(recent.Files().size(), std::size_t{10});
    QCOMPARE(recent.Files().front(), std::string("/w/10.wiki"));
    QCOMPARE(recent.Files().back(), std::string("/w/1.wiki"));
    recent.Add("/W/5.WIKI");
    QCOMPARE(recent.Files().size(), std::size_t{10});
    QCOMPARE(recent.Files().front(), std::string("/w/5.wiki"));
    QCOMPARE(recent.Files()[1], std::string("/w/10.wiki"));
  }

  void tableOfContentsIndentsBelowTheTopLevel() {
    std::vector<THeaderItem> headings{{"Top", "Top", 2, 0}, {"Sub", "Sub", 3, 4}, {"Next", "Next", 2, 9}};
    QCOMPARE(TocLines(headings, TNotation::Pukiwiki), (std::vector<std::string>{"Top", "   Sub", "Next"}));
    QCOMPARE(TocLines(headings, TNotation::Markdown), (std::vector<std::string>{"   Top", "      Sub", "   Next"}));
    QCOMPARE(TocIndexForCaret(headings, 1), 0);
    QCOMPARE(TocIndexForCaret(headings, 5), 1);
    QCOMPARE(TocIndexForCaret(headings, 9), 1);
    QCOMPARE(TocIndexForCaret(headings, 10), 2);
    QCOMPARE(TocIndexForCaret({}, 3), -1);
    QCOMPARE(TocIndexForCaret({{"Late", "Late", 1, 5}}, 1), 0);
  }

  void webMessagesGiveClipboardText_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("lines") << R"({"code":"a\nb\r\nc\rd"})" << "a\r\nb\r\nc\r\nd\r\n" << true;
    QTest::newRow("ends with break") << R"({"code":"a\r\n"})" << "a\r\n" << true;
    QTest::newRow("empty") << R"({"code":""})" << "" << true;
    QTest::newRow("no code") << R"({"other":"x"})" << "" << false;
    QTest::newRow("not a string") << R"({"code":3})" << "" << false;
    QTest::newRow("not json") << "{code" << "" << false;
  }
  void webMessagesGiveClipboardText() {
    QFETCH(QString, json);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const std::optional<std::string> result = ClipboardTextOfWebMessage(json.toStdString());
    QCOMPARE(result.has_value(), taken);
    if (taken) QCOMPARE(QString::fromStdString(*result), text);
  }

  void servedFilesStayInsideTheirFolder() {
    QTemporaryDir dir;
    WriteFile(dir.filePath("root/a b.css"), "x");
    WriteFile(dir.filePath("secret.txt"), "s");
    QFile::link(dir.filePath("secret.txt"), dir.filePath("root/link.txt"));
    const QString root = dir.filePath("root");
    QCOMPARE(TBrowserSchemeHandler::ResolveServedFile(root, "/a b.css"), QFileInfo(dir.filePath("root/a b.css")).canonicalFilePath());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/../secret.txt").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/x/../../secret.txt").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/link.txt").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(QString(), "/a b.css").isEmpty());
  }

  void resourceFoldersFallBackToTheDefaultOrTheFirst() {
    QTemporaryDir dir;
    for (const char* name : {"css/light/x", "css/Blue/x", "css/dark/x", "template/zeta/x", "template/Alpha/x"}) {
      WriteFile(dir.filePath(name), "");
    }
    TResourceFolder designs(dir.path().toStdString(), "css", "light");
    QCOMPARE(designs.Folders(), (std::vector<std::string>{"Blue", "dark", "light"}));
    QCOMPARE(designs.CurrentName(), std::string("light"));
    designs.SetCurrentName("DARK");
    QCOMPARE(designs.CurrentName(), std::string("dark"));
    designs.SetCurrentName("deleted");
    QCOMPARE(designs.CurrentName(), std::string("dark"));
    TResourceFolder templates(dir.path().toStdString(), "template", "default");
    QCOMPARE(templates.CurrentName(), std::string("Alpha"));
    TResourceFolder none(dir.path().toStdString(), "missing", "default");
    QVERIFY(none.CurrentName().empty());
  }

  void templateTagsAreAnswered() {
    QTemporaryDir dir;
    const std::string wiki = dir.filePath("t.wiki").toStdString();
    TDocument().Make(wiki);
    for (auto [title, text, order] : {std::tuple{"Main & more", "# Head\n\nbody", 1}, std::tuple{"Side", "# Side head\n\nside", 2}}) {
      TDocument page;
      page.SetTitle(title);
      page.SetNotation(TNotation::Markdown);
      page.SetSortOrder(order);
      page.SetContent(text);
      page.Save();
    }
    const TDocumentList pages = TDocument::AllOrderBySortOrder();
    const TPageList links = BuildPageList(pages);
    const TWikiPlugins plugins;
    TPageRenderer renderer(links, plugins);
    const QString templateFile = dir.filePath("main.html");
    WriteFile(templateFile, "<#CSSName>|<#Lang>|<#Title>|<#Unknown x>|<#Include Side>|<#Include Nowhere>|<#Main>|<#Nonce>");
    TRenderInput input;
    input.Page = &pages[0];
    input.Pages = &pages;
    input.DesignName = "dark";
    TRenderOutput output = renderer.RenderTemplate(templateFile.toStdString(), input);
    const QStringList parts = QString::fromStdString(output.Document).split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 8);
    QCOMPARE(parts[0], QStringLiteral("dark"));
    QCOMPARE(parts[1], QStringLiteral("ja"));
    QCOMPARE(parts[2], QStringLiteral("Main &amp; more"));
    QCOMPARE(parts[3], QString());
    QVERIFY(parts[4].contains(QStringLiteral("<h1>Side head</h1>")));
    QCOMPARE(parts[5], QString());
    QVERIFY(parts[6].startsWith(QStringLiteral("<div id=\"content\">\r\n<h1 id=")));
    QVERIFY(parts[6].endsWith(QStringLiteral("</div>\r\n")));
    QCOMPARE(parts[7], QString::fromStdString(output.Nonce));
    QVERIFY(output.MainHtml.has_value());
    QCOMPARE(renderer.Converter()->Header().HeaderList().size(), std::size_t{1});

    // Without a page only the design is named; without a Main tag nothing is converted.
    TPageRenderer fresh(links, plugins);
    input.Page = nullptr;
    QCOMPARE(QString::fromStdString(fresh.RenderTemplate(templateFile.toStdString(), input).Document),
             QStringLiteral("dark|||||||"));
    QVERIFY(fresh.Converter() == nullptr);
    QVERIFY_THROWS_EXCEPTION(ETemplateNotFound, fresh.RenderTemplate(dir.filePath("none.html").toStdString(), input));
    TDataBaseCommon::Connection().Close();
  }

  void converterIsReusedWhileTheNotationStays() {
    const TPageList links;
    const TWikiPlugins plugins;
    TPageRenderer renderer(links, plugins);
    TWikiConverter* first = &renderer.EnsureConverter(TNotation::Markdown);
    QCOMPARE(&renderer.EnsureConverter(TNotation::Markdown), first);
    renderer.EnsureConverter(TNotation::Text);
    QCOMPARE(renderer.ConverterType(), std::optional<TNotation>(TNotation::Text));
  }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_rules.moc"
