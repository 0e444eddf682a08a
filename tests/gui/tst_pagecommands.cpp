/*
 * Runs the page commands of the main window from end to end: create, rename, copy, delete, drag,
 * sort, search and the dialogs around them. Tests that need a wiki write one to a sandbox, adjust
 * flags or order numbers in it by SQL, and then open it in a TfrmMain. A command that shows a
 * dialog blocks until the dialog closes, so its handler is registered first and answers from
 * inside the trigger. Afterwards the list, the editor and the stored rows are compared, since a
 * command has to keep them all in step.
 */
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include <Qsci/qsciscintilla.h>
#include <QWebEngineView>
#include "GuiTestSupport.h"
#include "Version.h"
#include "app/MainActions.h"
#include "app/NotationForm.h"
#include "app/PageView.h"
#include "app/SearchTab.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "storage/WikiSettings.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/PageInformationForm.h"
#include "ui/dialogs/PageSortForm.h"
#include "ui/dialogs/WikiSettingsForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Types `name` into the next page-name box and presses OK (or Cancel).
void AnswerNameBox(const QString& name, bool ok = true, QString* shown = nullptr) {
  // The capture copies the pointer, so the string it points to must live until the command has
  // returned. The offered text is read before it is overwritten, which lets a test check what the
  // box was filled with.
  WhenModal<QInputDialog>([=](QInputDialog* box) {
    if (shown) *shown = box->textValue();
    box->setTextValue(name);
    ok ? box->accept() : box->reject();
  });
}

// Reads the list's model and not the wiki file, so it tells what the user sees. Comparing it with
// StoredOrders shows whether the two agree.
std::vector<std::string> ListTitles(TfrmMain& window) {
  std::vector<std::string> titles;
  QAbstractItemModel* model = window.lsbTitle()->model();
  for (int row = 0; row < model->rowCount(); ++row)
    titles.push_back(model->index(row, 0).data().toString().toStdString());
  return titles;
}

// Opens a connection of its own and so reads what is really in the file. Each page gives
// "title=number" and a space, the last one included, so expected strings end in a space.
std::string StoredOrders(const QString& wiki) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement select(connection, "SELECT title, sort_order FROM documents ORDER BY sort_order;");
  std::string out;
  while (select.Step()) out += select.ColumnText(0) + "=" + std::to_string(select.ColumnInt(1)) + " ";
  return out;
}

// Prepares states for which the window is not used, such as flags and order numbers. A wiki that
// is already open has to be opened again to show the change.
void SetStored(const QString& wiki, const std::string& sql) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  connection.Execute(sql);
}

// Goes through the mouse, as a user would, and returns once the page is current, so a command
// triggered next acts on it.
void ClickRow(TfrmMain& window, int row) {
  QTest::mouseClick(window.lsbTitle()->viewport(), Qt::LeftButton, {}, RowCentre(window.lsbTitle(), row));
  QTRY_COMPARE(window.CurrentIndex(), row);
}

// Gives each page a text of its own, for example "text of B", by which a test can tell whose
// content the editor holds.
std::vector<TPageSpec> Pages(std::initializer_list<const char*> titles) {
  std::vector<TPageSpec> pages;
  for (const char* title : titles)
    pages.push_back({title, TNotation::Markdown, std::string("text of ") + title});
  return pages;
}

}  // namespace

// The slots share no fields. Each one makes its own window, and the message log, where there is
// one, starts empty.
class PageCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the place and number of a new page, then the ways in which the command ends without
  // making one.
  void createInsertsAfterTheCurrentPageAndOpensTheEditor() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("insert.wiki"), Pages({"p10", "p11", "p12", "p30"}));
    // Drops the "p" and uses the rest as the number, so p10 gets 10 and p30 gets 30. That leaves a
    // gap before the last page.
    SetStored(wiki, "UPDATE documents SET sort_order = CAST(substr(title, 2) AS INTEGER);");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QCOMPARE(window.CurrentIndex(), 0);
    // Index 2 is plain text; the new page takes its notation from the drop-down, not from the
    // Markdown page that is current.
    window.cmbNotation()->setCurrentIndex(2);
    AnswerNameBox(QStringLiteral("new"));
    window.Actions()->actCreateNewPage->trigger();
    // The new page gets 10 + 1 = 11. That number is taken, so p11 moves to 12 and p12 to 13; 30 is
    // clear of them and p30 stays.
    QCOMPARE(StoredOrders(wiki), std::string("p10=10 new=11 p11=12 p12=13 p30=30 "));
    QCOMPARE(window.CurrentIndex(), 1);
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"p10", "new", "p11", "p12", "p30"}));
    QCOMPARE(window.lsbTitle()->SelectedRow(), 1);
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Text);
    QVERIFY(window.Editor()->isVisible());
    QVERIFY(!window.Editor()->ReadOnly());

    // Cancel, an empty name and a taken one (letter case counts, nothing trimmed) end the command.
    AnswerNameBox(QStringLiteral("x"), false);
    window.Actions()->actCreateNewPage->trigger();
    AnswerNameBox(QString());
    window.Actions()->actCreateNewPage->trigger();
    // Checked before the taken name is tried, to show that cancelling and an empty name end
    // silently.
    QVERIFY(log.Messages.empty());
    AnswerNameBox(QStringLiteral("p11"));
    window.Actions()->actCreateNewPage->trigger();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("ページ名「p11」は存在しています。ほかの名称にしてください。"));
    AnswerNameBox(QStringLiteral(" p11"));
    window.Actions()->actCreateNewPage->trigger();
    // The name with a leading space is a different title and is accepted: five pages become six.
    QCOMPARE(ListTitles(window).size(), std::size_t{6});
  }

  void createInAnEmptyWikiTakesTheKeptNotation() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("empty.wiki"), {});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    // With no page to hold the text, the editor must not accept any.
    QVERIFY(window.Editor()->ReadOnly());
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the signal is emitted by hand.
    window.cmbNotation()->setCurrentIndex(1);
    emit window.cmbNotation()->activated(1);  // no page: the choice is only kept
    AnswerNameBox(QStringLiteral("first"));
    window.Actions()->actCreateNewPage->trigger();
    // With no page to follow, numbering starts at 1.
    QCOMPARE(StoredOrders(wiki), std::string("first=1 "));
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    QVERIFY(window.Actions()->actEditPage->isEnabled());
  }

  // No page links to Home, so a rename raises no question about links, and the only message is the
  // one about the taken name.
  void renameChecksTheNameAndKeepsListLinksAndResultsInStep() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("rename.wiki"),
        {{"Home", TNotation::Markdown, "see [[Other]]"}, {"Other", TNotation::Markdown, "see"}});
    // Makes the page read-only to show that the flag covers its text and not its name.
    SetStored(wiki, "UPDATE documents SET read_only = 1 WHERE title = 'Home';");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.SearchTab()->edtSearch()->setText(QStringLiteral("see"));
    // Both pages contain "see". The results are filled before the rename so that it has something
    // to keep up to date.
    window.SearchTab()->actSearchPageExecute();
    QCOMPARE(window.SearchTab()->lsbSearchResult()->count(), 2);

    QString shown;
    // The page's own unchanged name counts as taken too, so pressing OK without editing gives the
    // message.
    AnswerNameBox(QStringLiteral("Home"), true, &shown);
    window.Actions()->actChangePageName->trigger();
    QCOMPARE(shown, QStringLiteral("Home"));
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("ページ名「Home」は存在しています。ほかの名称にしてください。"));

    // Read-only pages may be renamed; a name differing in letter case only is free.
    AnswerNameBox(QStringLiteral("home"));
    window.Actions()->actChangePageName->trigger();
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"home", "Other"}));
    QCOMPARE(window.SearchTab()->lsbSearchResult()->item(0)->text(), QStringLiteral("home"));
    // The page list is keyed by title, so the old key has to go as the new one comes; a leftover
    // would keep "Home" looking like an existing page.
    QCOMPARE(window.PageList().count("home"), 1u);
    QCOMPARE(window.PageList().count("Home"), 0u);
    QCOMPARE(window.windowTitle(), QStringLiteral("home - rename.wiki - Brisko"));
  }

  // The source has both flags set, so a copy that took them over would be caught.
  void copyTakesTextAndNotationButNoFlags() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("copy.wiki"),
                         {{"Locked", TNotation::Pukiwiki, "*locked"}, {"Next", TNotation::Markdown, ""}});
    SetStored(wiki, "UPDATE documents SET read_only = 1, deletion_protection = 1 WHERE title = 'Locked';");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QString shown;
    AnswerNameBox(QStringLiteral("Copy"), true, &shown);
    window.Actions()->actCopyPage->trigger();
    // The box starts with the title of the source, which is taken, so the user has to change it.
    QCOMPARE(shown, QStringLiteral("Locked"));
    // The copy goes right after its source, before Next, and becomes the current page.
    QCOMPARE(window.CurrentIndex(), 1);
    const TDocument* copy = window.CurrentDocument();
    QCOMPARE(copy->Title(), std::string("Copy"));
    QCOMPARE(copy->Notation(), TNotation::Pukiwiki);
    QVERIFY(!copy->ReadOnly());
    QVERIFY(!copy->DeletionProtection());
    QCOMPARE(StoredText(wiki, "Copy"), std::string("*locked"));
    QVERIFY(window.Editor()->isVisible());
    // The editor was read-only for the source and has to be released for the copy.
    QVERIFY(!window.Editor()->ReadOnly());
    QCOMPARE(window.Editor()->Content(), QStringLiteral("*locked"));
  }

  // Goes from a refused delete to an empty wiki, checking at each stage which page becomes
  // current.
  void deleteRefusesProtectedPagesAndEndsWithoutAPage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("delete.wiki"), Pages({"A", "B", "C"}));
    SetStored(wiki, "UPDATE documents SET deletion_protection = 1 WHERE title = 'A';");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.SearchTab()->edtSearch()->setText(QStringLiteral("text"));
    // Finds all three pages, so that the results can be seen to shrink when one is deleted.
    window.SearchTab()->actSearchPageExecute();

    window.Actions()->actDeletePage->trigger();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    // A protected page is refused with a notice; the question is not asked at all.
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Info);
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("読み取り専用、または、削除保護のページは削除できません。"));
    QCOMPARE(ListTitles(window).size(), std::size_t{3});

    // The last page of the list: the new last page becomes current; No keeps it.
    ClickRow(window, 2);
    log.ConfirmAnswer = QMessageBox::No;
    window.Actions()->actDeletePage->trigger();
    QCOMPARE(log.Messages.back().Text, QStringLiteral("C を削除します。"));
    QCOMPARE(ListTitles(window).size(), std::size_t{3});
    log.ConfirmAnswer = QMessageBox::Yes;
    window.Actions()->actDeletePage->trigger();
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"A", "B"}));
    // C stood at index 2, which no longer exists, so the selection falls back to B at index 1, and
    // the editor follows.
    QCOMPARE(window.CurrentIndex(), 1);
    QCOMPARE(window.lsbTitle()->SelectedRow(), 1);
    QCOMPARE(window.Editor()->Content(), QStringLiteral("text of B"));
    QCOMPARE(window.SearchTab()->lsbSearchResult()->count(), 2);
    QCOMPARE(window.PageList().count("C"), 0u);

    // A is protected and cannot be deleted by the command, so it is removed in the file. The
    // second statement takes away the text left without a page, and opening the wiki again makes
    // the window read the result.
    SetStored(wiki,
              "DELETE FROM documents WHERE title = 'A'; DELETE FROM contents WHERE id NOT IN (SELECT id FROM "
              "documents);");
    window.OpenWiki(wiki);
    QCOMPARE(ListTitles(window), std::vector<std::string>{"B"});
    // ConfirmAnswer is still Yes from above.
    window.Actions()->actDeletePage->trigger();
    QVERIFY(ListTitles(window).empty());
    // From here there is no document, so code that reads the current page has to allow for null.
    // Editing is off, and creating a page stays possible as the way out.
    QVERIFY(window.CurrentDocument() == nullptr);
    QCOMPARE(window.Editor()->Content(), QString());
    QVERIFY(window.Editor()->ReadOnly());
    QVERIFY(!window.Actions()->actEditPage->isEnabled());
    QVERIFY(window.Actions()->actCreateNewPage->isEnabled());
    QVERIFY(window.PageView()->edtHtml()->text().isEmpty());
  }

  // Calls the list's drag steps directly instead of moving a real mouse. DragOver sets the target
  // and its marker, and DropAt carries out the move.
  void dragOntoAnotherPageGivesItThatIndex() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("drag.wiki"), Pages({"p0", "p1", "p2", "p3"}));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    // Makes p3 current, as it is the current page that moves.
    ClickRow(window, 3);
    TPageListView* list = window.lsbTitle();
    const QRect row1 = list->visualRect(list->model()->index(1, 0));
    list->DragOver(row1.center());
    QCOMPARE(list->PassingIndex(), 1);
    QCOMPARE(list->DropMarkerY(), row1.top());  // a target above the dragged page: its top edge
    list->DropAt(row1.center());
    // p3 ends with 20, and p1 and p2 follow it without a gap as 21 and 22, while p0 keeps its
    // place in front with 10.
    QCOMPARE(StoredOrders(wiki), std::string("p0=10 p3=20 p1=21 p2=22 "));
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"p0", "p3", "p1", "p2"}));
    QCOMPARE(window.CurrentIndex(), 1);
    // The drop ends the drag, and -1 stands for no target; a value left over would keep the marker
    // on screen.
    QCOMPARE(list->PassingIndex(), -1);

    const QRect row3 = list->visualRect(list->model()->index(3, 0));
    list->DragOver(row3.center());
    QCOMPARE(list->DropMarkerY(), row3.bottom() - 1);  // below: its bottom edge
    // Empty space below the last item: nothing moves, the page stays current.
    const QPoint below(row3.center().x(), row3.bottom() + 3 * row3.height());
    list->DragOver(below);
    QCOMPARE(list->PassingIndex(), -1);
    list->DropAt(below);
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"p0", "p3", "p1", "p2"}));
    QCOMPARE(window.CurrentIndex(), 1);
    QVERIFY(log.Messages.empty());
  }

  // The current page is never drawn again, so with two pages the outcome is fixed and the test
  // needs no seed.
  void randomPageOpensTheOtherOfTwo() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("random.wiki"), Pages({"one", "two"}));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    for (int expected : {1, 0, 1, 0}) {
      window.Actions()->actOpenRandomPage->trigger();
      QTRY_COMPARE(window.CurrentIndex(), expected);
    }
  }

  // The text "*Title" is chosen because its meaning depends on the notation: in Pukiwiki the star
  // makes a heading, in Markdown it is an ordinary character here.
  void notationChangeIsStoredAndRendered() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("notation.wiki"), {{"Page", TNotation::Markdown, "*Title"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QCOMPARE(window.cmbNotation()->currentIndex(), 0);
    window.cmbNotation()->setCurrentIndex(1);
    // Setting the index alone would only change the drop-down; activated is the signal that makes
    // the window change the page.
    emit window.cmbNotation()->activated(1);
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Title")));
    QCOMPARE(
        Evaluate(window.brwMain(), QStringLiteral("document.querySelector('#content h2') !== null")).toBool(),
        true);
    // The editor has to switch as well, and not only the view.
    QCOMPARE(window.Editor()->Notation(), TNotation::Pukiwiki);
  }

  // With no file manager to answer and openers that fail, the folder button says it could not open the file.
  void folderButtonWithoutAFileManagerShowsTheMessage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("folder.wiki"), Pages({"Page"}));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    // Kept so that it can be put back for the tests that follow, which run in the same process.
    const QByteArray path = qgetenv("PATH");
    // Openers that start but find nothing to open the folder with, as on a desktop without one.
    QVERIFY(QDir().mkpath(sandbox.Path(QStringLiteral("no-programs"))));
    for (const char* name : {"xdg-open", "gio"}) {
      QFile opener(sandbox.Path(QStringLiteral("no-programs/") + QLatin1String(name)));
      QVERIFY(opener.open(QIODevice::WriteOnly));
      opener.write("#!/bin/sh\nexit 4\n");
      opener.close();
      // The owner needs both rights: execute to start the script and read for the shell to load
      // it.
      QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    // The directory becomes the whole search path, so no real opener can be found. The scripts
    // name /bin/sh in full and do not need the path.
    qputenv("PATH", sandbox.Path(QStringLiteral("no-programs")).toUtf8());
    WhenModal<TfrmPageInformation>([](TfrmPageInformation* dialog) {
      dialog->spbOpenFolder()->click();
      // Closes the dialog so that the trigger below returns.
      dialog->reject();
    });
    window.Actions()->actPageInformation->trigger();
    // Restored before the checks, because a failing one leaves the function at once.
    qputenv("PATH", path);
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Error);
    QCOMPARE(log.Messages[0].Text, QStringLiteral("ファイルを開けません。[0]"));
  }

  // Takes one flag off and puts the other on, so that neither can pass by being left unchanged,
  // and follows both into the editor, the document and the file.
  void pageInformationWritesTheFlags() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("info.wiki"), Pages({"Page"}));
    SetStored(wiki, "UPDATE documents SET read_only = 1;");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(window.Editor()->ReadOnly());
    QVERIFY(window.Editor()->windowTitle().endsWith(QStringLiteral(" (読み取り専用)")));
    QString shownFile;
    // Replaces the program's way of showing a file. Returning false reports a failure, which leads
    // to the error message checked below.
    TfrmPageInformation::SetFileShower([&](const QString& file) {
      shownFile = file;
      return false;
    });
    WhenModal<TfrmPageInformation>([](TfrmPageInformation* dialog) {
      QCOMPARE(dialog->lblPageName()->text(), QStringLiteral("Page"));
      QVERIFY(dialog->ckbReadOnly()->isChecked());
      // The label with the file path reacts to a click like a button.
      QTest::mouseClick(dialog->lblWikiFilePath(), Qt::LeftButton);
      dialog->ckbReadOnly()->setChecked(false);
      dialog->ckbDeletionProtection()->setChecked(true);
      dialog->btnOk()->click();
    });
    window.Actions()->actPageInformation->trigger();
    // The replacement is set on the class and holds a reference to a local variable, so it must be
    // removed before this function ends.
    TfrmPageInformation::SetFileShower(nullptr);
    QCOMPARE(shownFile, wiki);
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("ファイルを開けません。[0]"));
    QVERIFY(!window.Editor()->ReadOnly());
    QVERIFY(!window.Editor()->windowTitle().contains(QStringLiteral("読み取り専用")));
    QVERIFY(window.CurrentDocument()->DeletionProtection());
    // A fresh connection shows that the flags reached the file and not only the document in
    // memory.
    TConnection connection;
    connection.Open(wiki.toStdString(), TOpenMode::Existing);
    TStatement flags(connection, "SELECT read_only, deletion_protection FROM documents;");
    QVERIFY(flags.Step());
    QCOMPARE(flags.ColumnInt(0), 0);
    QCOMPARE(flags.ColumnInt(1), 1);
  }

  void aboutShowsTheVersionCompiledIntoTheProgram() {
    TfrmMain window;
    ShowAndWait(window);
    // The texts are copied while the dialog is open and compared after it has closed.
    QString title, application, copyright;
    WhenModal<TfrmAbout>([&](TfrmAbout* dialog) {
      title = dialog->windowTitle();
      application = dialog->lblApplication()->text();
      copyright = dialog->lblCopyright()->text();
      dialog->btnOk()->click();
    });
    window.Actions()->actAbout->trigger();
    // Compared with the constants, so a new version number needs no change here.
    QCOMPARE(title, QString::fromUtf8(version::kProductName));
    QCOMPARE(application, QString::fromUtf8(version::kProductName) + QLatin1Char(' ') +
                              QString::fromUtf8(version::kVersion));
    QCOMPARE(copyright, QString::fromUtf8(version::kCopyright));
  }

  void notationHelpShowsTheHelpPageBesideTheProgram() {
    TfrmMain window;
    ShowAndWait(window);
    // The help is reached through the editor's actions, but the main window owns the form that
    // shows it.
    window.Editor()->Actions()->actHelpNotaion->trigger();
    QVERIFY(window.Notation()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(
        window.Notation()->brwNotation()->url().path().endsWith(QStringLiteral("/notation/ja.html")), 20000);
    // The title comes from the page itself, so it proves that the file was loaded and not just
    // that its address was set.
    QTRY_COMPARE_WITH_TIMEOUT(window.Notation()->brwNotation()->title(),
                              QStringLiteral("テキスト整形のルール"), 20000);
    window.Notation()->close();
  }

  // Three visits to the dialog: closed without sorting, sorted, and opened again to see the choice
  // kept.
  void sortDialogSortsKeepsTheCurrentPageAndRemembersTheChoice() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("sort.wiki"), Pages({"b", "C", "a"}));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    // Selects "a", the page whose place changes in the sort.
    ClickRow(window, 2);
    WhenModal<TfrmPageSort>([](TfrmPageSort* dialog) {
      QVERIFY(dialog->rdbPageName()->isChecked());
      QVERIFY(dialog->rdbAsc()->isChecked());
      dialog->rdbDesc()->setChecked(true);
      dialog->btnClose()->click();
    });
    window.Actions()->actSortPage->trigger();
    // Choosing an order and pressing Close stores nothing and moves nothing; 0 stands for
    // ascending.
    QCOMPARE(window.Settings().PageSortOrder(), 0);
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"b", "C", "a"}));

    WhenModal<TfrmPageSort>([](TfrmPageSort* dialog) {
      dialog->rdbDesc()->setChecked(true);
      dialog->btnSort()->click();
    });
    window.Actions()->actSortPage->trigger();
    // Letter case counts: descending, the small letters b and a come before the capital C.
    // Ignoring case would have given C, b, a.
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"b", "a", "C"}));
    QCOMPARE(window.CurrentDocument()->Title(), std::string("a"));
    // The selection follows the page, from row 2 to row 1, instead of staying on the row.
    QCOMPARE(window.lsbTitle()->SelectedRow(), 1);
    QCOMPARE(window.Settings().PageSortKey(), 0);
    QCOMPARE(window.Settings().PageSortOrder(), 1);
    WhenModal<TfrmPageSort>([](TfrmPageSort* dialog) {
      QVERIFY(dialog->rdbDesc()->isChecked());
      dialog->reject();
    });
    window.Actions()->actSortPage->trigger();
  }

  void wikiSettingsWriteOnlyWhileAWikiIsOpen() {
    TSandbox sandbox;
    TMessageLog log;
    TfrmMain window;
    ShowAndWait(window);
    bool shown = false;
    // The returned timer is kept because this handler is not expected to run, and it refers to a
    // local variable.
    QTimer* poll = WhenModal<TfrmWikiSettings>([&](TfrmWikiSettings* dialog) {
      shown = true;
      dialog->reject();
    });
    QVERIFY(!window.Actions()->actWikiSettings->isEnabled());
    // Qt ignores a trigger on a disabled action, so this must do nothing.
    window.Actions()->actWikiSettings->trigger();
    QVERIFY(!shown);  // the dialog is modal: had it opened, it would have been answered before this
    // Ends the waiting; otherwise this handler would still be there to answer the settings dialog
    // opened further down.
    delete poll;

    const QString wiki = sandbox.MakeWiki(QStringLiteral("settings.wiki"), Pages({"Page"}));
    window.OpenWiki(wiki);
    QVERIFY(window.Actions()->actWikiSettings->isEnabled());
    WhenModal<TfrmWikiSettings>([](TfrmWikiSettings* dialog) {
      // A wiki with nothing stored shows the defaults, which these three checks fix.
      QVERIFY(dialog->ckbPDFPrintHeaderFooter()->isChecked());
      QVERIFY(dialog->rdbHeaderPageName()->isChecked());
      QVERIFY(dialog->rdbFooterString()->isChecked());
      // The header and footer fields follow the box.
      const std::vector<QWidget*> fields = {dialog->rdbHeaderPageName(), dialog->rdbHeaderString(),
                                            dialog->edtHeaderString(),   dialog->rdbFooterPageName(),
                                            dialog->rdbFooterString(),   dialog->edtFooterString()};
      for (QWidget* field : fields) QVERIFY(field->isEnabled());
      dialog->ckbPDFPrintHeaderFooter()->setChecked(false);
      for (QWidget* field : fields) QVERIFY(!field->isEnabled());
      // The orientation does not belong to the header and footer, so the box must leave it alone.
      QVERIFY(dialog->rdbLandscape()->isEnabled());
      // Switched on again so that the box ends as it began, which matters for the check on
      // unwritten values below.
      dialog->ckbPDFPrintHeaderFooter()->setChecked(true);
      for (QWidget* field : fields) QVERIFY(field->isEnabled());
      dialog->edtHeaderString()->setText(QStringLiteral("typed header"));
      // The header text is typed while the page-name choice stays selected, so the text is stored
      // though it is not in use.
      dialog->rdbLandscape()->setChecked(true);
      dialog->accept();
    });
    window.Actions()->actWikiSettings->trigger();
    QCOMPARE(StoredSetting(wiki, "PDFHeaderString"), std::string("typed header"));
    QCOMPARE(StoredSetting(wiki, "PDFOrientation"), std::string("1"));
    // Unchanged values are not written.
    QCOMPARE(StoredSetting(wiki, "PDFHeaderType"), std::string());
    QCOMPARE(StoredSetting(wiki, "PrintPDFHeaderFooter"), std::string());
    // Shown again, the page-name header keeps the typed text.
    WhenModal<TfrmWikiSettings>([](TfrmWikiSettings* dialog) {
      QCOMPARE(dialog->edtHeaderString()->text(), QStringLiteral("typed header"));
      QVERIFY(dialog->rdbHeaderPageName()->isChecked());
      dialog->reject();
    });
    window.Actions()->actWikiSettings->trigger();
  }

  // Follows a search word from the box to the result list and on to the selection in the editor,
  // with the options changed on the way.
  void searchResultHandsTheWordToTheEditor() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("find.wiki"),
        {{"Apples", TNotation::Markdown, "green"}, {"Cherries", TNotation::Markdown, "dark Red fruit"}});
    TfrmMain window;
    ShowAndWait(window);
    window.SearchTab()->edtSearch()->setText(QStringLiteral("red"));
    window.SearchTab()->actSearchPageExecute();  // no wiki: nothing, not even a message
    QVERIFY(log.Messages.empty());
    window.OpenWiki(wiki);
    // Brings the search tab to the front; its widgets have to be visible for the clicks and
    // visibility checks below.
    window.Actions()->actViewSearch->trigger();
    TSearchTab* search = window.SearchTab();
    QVERIFY(!search->pnlSearchOption()->isVisible());
    QTest::mouseClick(search->spbShowOption(), Qt::LeftButton);
    QVERIFY(search->pnlSearchOption()->isVisible());
    // The button's text shows the state, with "-" while the options are open.
    QCOMPARE(search->spbShowOption()->text(), QStringLiteral("-"));
    search->ckbMatchCase()->setChecked(true);
    QTest::keyClick(search->edtSearch(), Qt::Key_Return);
    QListWidget* results = search->lsbSearchResult();
    QCOMPARE(results->count(), 0);  // "red" in this case is nowhere
    search->ckbMatchCase()->setChecked(false);
    QTest::keyClick(search->edtSearch(), Qt::Key_Return);
    // Without the case option "red" finds "Red", in the second page only.
    QCOMPARE(results->count(), 1);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(0)).center());
    QTRY_COMPARE(window.CurrentIndex(), 1);
    QTRY_COMPARE(window.Editor()->edtMain()->selectedText(), QStringLiteral("Red"));
    // The text is "dark Red fruit": four letters and a space take positions 0 to 4, so the match
    // starts at 5 and keeps its own capital.
    QCOMPARE(window.Editor()->edtMain()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 5);
    search->ckbRegex()->setChecked(true);
    window.close();
    // The options are read after the window has closed, as closing is the point by which they must
    // be in the settings.
    QVERIFY(window.Settings().PageSearchRegex());
    QVERIFY(!window.Settings().PageSearchMatchCase());
  }

  // Uses the keyboard for the main page commands, in the order in which each leaves the next a
  // page to work on.
  void keyboardReachesTheListAndTheSearchWord() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("keys.wiki"), Pages({"A", "B", "C"}));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.activateWindow();
    // Shortcuts and focus need an active window, and activation is granted by the window system
    // some time after the request.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.SearchTab()->edtSearch()->setText(QStringLiteral("old word"));
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(window.SearchTab()->edtSearch()->hasFocus());
    // The old word is selected as a whole, so typing replaces it.
    QCOMPARE(window.SearchTab()->edtSearch()->selectedText(), QStringLiteral("old word"));
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(window.lsbTitle()->hasFocus());

    QTest::keyClick(window.lsbTitle(), Qt::Key_Down);
    QTRY_COMPARE(window.CurrentIndex(), 1);
    QTest::keyClick(window.lsbTitle(), Qt::Key_Return);
    // Return opens the editor on the page chosen with the arrow key, and without a wait, as the
    // window shows it directly.
    QVERIFY(window.Editor()->isVisible());
    window.Editor()->hide();
    AnswerNameBox(QStringLiteral("Renamed"));
    QTest::keyClick(window.lsbTitle(), Qt::Key_F2);
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"A", "Renamed", "C"}));
    QTest::keyClick(window.lsbTitle(), Qt::Key_Up, Qt::ControlModifier);
    // Ctrl+Up moves B, now called Renamed, one place up. It gets 10, A follows with 11, and C
    // keeps 30 because the numbers do not collide.
    QCOMPARE(StoredOrders(wiki), std::string("Renamed=10 A=11 C=30 "));
    QCOMPARE(window.CurrentIndex(), 0);
    // The log answers Yes by default, so the page is gone when the key press returns.
    QTest::keyClick(window.lsbTitle(), Qt::Key_Delete);
    QCOMPARE(log.Messages.back().Text, QStringLiteral("Renamed を削除します。"));
    QCOMPARE(ListTitles(window), (std::vector<std::string>{"A", "C"}));
  }
};

// As this class too is defined in a source file, its moc output has to be included after it.
BRISKO_GUI_TEST_MAIN(PageCommandsTest)
#include "tst_pagecommands.moc"
