#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "app/SyncCommands.h"
#include "storage/Backup.h"
#include "ui/Captions.h"
#include "ui/dialogs/BackupsForm.h"
#include "ui/dialogs/MergePreviewForm.h"
#include "wiki/Backups.h"
#include "wiki/WikiSession.h"

using namespace brisko;
using namespace brisko::test;

namespace fs = std::filesystem;

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void AddPage(const QString& wiki, const std::string& title, const std::string& text) {
  TWikiFile file;
  file.Open(wiki.toStdString());
  TDocument page(file);
  page.SetTitle(title);
  page.SetNotation(TNotation::Markdown);
  page.SetSortOrder(1000);
  page.SetContent(text);
  page.Save();
}

void SetText(const QString& wiki, const std::string& title, const std::string& text) {
  TWikiSession session;
  session.Open(wiki.toStdString());
  const int index = session.Pages().IndexOfTitle(title);
  QVERIFY(index >= 0);
  session.SetCurrentIndex(index);
  session.SaveContent(text);
}

fs::path MakeBackup(const QString& wiki) {
  TWikiSession session;
  session.Open(wiki.toStdString());
  return TBackups().Make(session.File(), NowSeconds());
}

bool HasTitle(TfrmMain& window, const std::string& title) {
  return window.Session().Pages().IndexOfTitle(title) >= 0;
}

// Saves what a dialog shows when BRISKO_SCREENSHOTS names a folder; a picture only, no check.
void Shoot(QWidget* widget, const char* name) {
  const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS");
  if (!folder.isEmpty()) widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

// The trash lives in the sandbox (the backups do already).
void KeepStateIn(const TSandbox& sandbox) {
  qputenv("XDG_DATA_HOME", sandbox.Path(QStringLiteral("data")).toUtf8());
  QDir().mkpath(sandbox.Path(QStringLiteral("data")));
}

}  // namespace

class SyncTest : public QObject {
  Q_OBJECT

 private slots:
  void conflictedCopyBesideTheWikiIsOfferedAndMerged() {
    TSandbox sandbox;
    KeepStateIn(sandbox);
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("notes.wiki"),
                         {{"Start", TNotation::Markdown, "start"}, {"Shared", TNotation::Markdown, "one\n"}});
    const QString copy = sandbox.Path(QStringLiteral("notes (conflicted copy 2027-01-02).wiki"));
    QVERIFY(QFile::copy(wiki, copy));
    AddPage(copy, "From the laptop", "written on the laptop");
    SetText(copy, "Shared", "one\ntwo\n");

    TfrmMain window;
    ShowAndWait(window);
    QVERIFY(!window.Sync()->actMergeCopy()->isEnabled());
    QVERIFY(!window.Sync()->actBackups()->isEnabled());

    // The offer, the plan, the report and the trash question, answered as they come.
    QString offer, report, trash;
    QStringList planned;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      offer = box->text();
      Shoot(box, "merge-offer.png");
      WhenModal<TfrmMergePreview>([&](TfrmMergePreview* preview) {
        for (int row = 0; row < preview->lsvSteps()->topLevelItemCount(); ++row)
          planned << preview->lsvSteps()->topLevelItem(row)->text(0) + QLatin1Char('|') +
                         preview->lsvSteps()->topLevelItem(row)->text(1);
        Shoot(preview, "merge-preview.png");
        WhenModal<QMessageBox>([&](QMessageBox* done) {
          report = done->text();
          WhenModal<QMessageBox>([&](QMessageBox* ask) {
            trash = ask->text();
            ask->button(QMessageBox::No)->click();
          });
          done->button(QMessageBox::Ok)->click();
        });
        preview->accept();
      });
      box->button(QMessageBox::Yes)->click();
    });
    QSignalSpy merged(window.Sync(), &TSyncCommands::merged);
    window.OpenWiki(wiki);
    QVERIFY(window.Sync()->actMergeCopy()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(merged.count(), 1, 30000);

    QVERIFY(offer.contains(QStringLiteral("notes (conflicted copy 2027-01-02).wiki")));
    QCOMPARE(planned,
             QStringList({QStringLiteral("Shared|") + MergeActionCaption(TMergeAction::Theirs),
                          QStringLiteral("From the laptop|") + MergeActionCaption(TMergeAction::NewThere)}));
    QVERIFY(report.contains(MergeActionCaption(TMergeAction::NewThere) + QStringLiteral(": 1")));
    QVERIFY(trash.contains(copy));
    QVERIFY(HasTitle(window, "From the laptop"));
    QCOMPARE(window.lsbTitle()->model()->rowCount(), 3);
    QCOMPARE(StoredText(wiki, "From the laptop"), std::string("written on the laptop"));
    QCOMPARE(StoredText(wiki, "Shared"), std::string("one\ntwo\n"));
    // The copy stays where it was: the user said no to the trash.
    QVERIFY(QFile::exists(copy));
    // A backup was taken on open and another before the merge.
    QCOMPARE(TBackups().List(wiki.toStdString()).size(), std::size_t{2});

    // Declined once, a copy is not offered again at the next opening.
    TMessageLog log;
    log.ConfirmAnswer = QMessageBox::No;
    QSignalSpy checked(window.Sync(), &TSyncCommands::openChecked);
    window.OpenWiki(wiki);
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 30000);
    window.OpenWiki(wiki);
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 2, 30000);
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QVERIFY(log.Messages[0].Text.contains(QStringLiteral("notes (conflicted copy 2027-01-02).wiki")));
  }

  void mergeAnotherCopyCanMoveTheCopyToTheTrash() {
    TSandbox sandbox;
    KeepStateIn(sandbox);
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("desk.wiki"), {{"Start", TNotation::Markdown, "start"}});
    const QString copy = sandbox.Path(QStringLiteral("elsewhere.wiki"));
    QVERIFY(QFile::copy(wiki, copy));
    AddPage(copy, "Other", "other text");
    TfrmMain window;
    ShowAndWait(window);
    QSignalSpy checked(window.Sync(), &TSyncCommands::openChecked);
    window.OpenWiki(wiki);
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 30000);
    // No name of a sync tool: no offer.
    QVERIFY(log.Messages.empty());

    WhenModal<TfrmMergePreview>([](TfrmMergePreview* preview) { preview->accept(); });
    QVERIFY(window.Sync()->MergeCopy(copy));
    QVERIFY(HasTitle(window, "Other"));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(log.Messages.size(), std::size_t{2});
    QCOMPARE(log.Messages[1].Kind, TMessageKind::Confirm);

    // Cancelling the plan writes nothing.
    const QString second = sandbox.Path(QStringLiteral("second.wiki"));
    QVERIFY(QFile::copy(wiki, second));
    AddPage(second, "Not wanted", "no");
    WhenModal<TfrmMergePreview>([](TfrmMergePreview* preview) { preview->reject(); });
    QVERIFY(!window.Sync()->MergeCopy(second));
    QVERIFY(!HasTitle(window, "Not wanted"));
    QCOMPARE(StoredText(wiki, "Not wanted"), std::string("<no page>"));
  }

  void backupsDialogListsABackupAndRestoringItBringsBackTheOldText() {
    TSandbox sandbox;
    KeepStateIn(sandbox);
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("home.wiki"), {{"Start", TNotation::Markdown, "old text"}});
    const fs::path backup = MakeBackup(wiki);
    SetText(wiki, "Start", "new text");

    TfrmMain window;
    ShowAndWait(window);
    QSignalSpy checked(window.Sync(), &TSyncCommands::openChecked);
    window.OpenWiki(wiki);
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 30000);
    // Today's backup is there already.
    QCOMPARE(TBackups().List(wiki.toStdString()).size(), std::size_t{1});

    QStringList shown;
    WhenModal<TfrmBackups>([&](TfrmBackups* dialog) {
      QTreeWidget* list = dialog->lsvBackups();
      for (int row = 0; row < list->topLevelItemCount(); ++row)
        shown << list->topLevelItem(row)->text(1) + QLatin1Char('|') + list->topLevelItem(row)->text(2);
      Shoot(dialog, "backups.png");
      list->setCurrentItem(list->topLevelItem(0));
      dialog->btnRestore()->click();
    });
    QSignalSpy restored(window.Sync(), &TSyncCommands::restored);
    window.Sync()->actBackups()->trigger();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(shown, QStringList({QLocale().formattedDataSize(QFileInfo(Q(backup.string())).size()) +
                                 QStringLiteral("|1")}));
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Confirm);
    QCOMPARE(StoredText(wiki, "Start"), std::string("old text"));
    QVERIFY(window.Session().IsOpen());
    QCOMPARE(window.CurrentDocument()->Content(), std::string("old text"));
    // The file as it was is a backup itself.
    const std::vector<TBackupEntry> backups = TBackups().List(wiki.toStdString());
    QCOMPARE(backups.size(), std::size_t{2});
  }

  void damagedFileAtOpenIsReportedLeftAsItIsAndOfferedForRestore() {
    TSandbox sandbox;
    KeepStateIn(sandbox);
    TMessageLog log;
    log.ConfirmAnswer = QMessageBox::No;
    std::vector<TPageSpec> pages;
    for (int i = 0; i < 40; ++i)
      pages.push_back({"Page " + std::to_string(i), TNotation::Markdown, std::string(3000, 'x')});
    pages[0].Text = "kept text";
    const QString wiki = sandbox.MakeWiki(QStringLiteral("cut.wiki"), pages);
    MakeBackup(wiki);
    // Cut short by a page, as a copy taken mid-write leaves it.
    QByteArray bytes = Bytes(wiki);
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    bytes.chop(pageSize);
    WriteFileBytes(wiki, bytes);
    QVERIFY(!QuickCheck(wiki.toStdString()).empty());

    TfrmMain window;
    ShowAndWait(window);
    QSignalSpy checked(window.Sync(), &TSyncCommands::openChecked);
    window.OpenWiki(wiki);
    QVERIFY(!window.Session().IsOpen());
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 30000);
    // The refusal to open, then the damage named with the offer of the backup.
    QCOMPARE(log.Messages.size(), std::size_t{2});
    QCOMPARE(log.Messages[1].Kind, TMessageKind::Confirm);
    QVERIFY(log.Messages[1].Text.contains(QStringLiteral("壊れています")));
    QVERIFY(log.Messages[1].Text.contains(Q(QuickCheck(wiki.toStdString()).substr(0, 20))));
    QCOMPARE(Bytes(wiki), bytes);
    // No backup of the damaged file pushed the good one out.
    QCOMPARE(TBackups().List(wiki.toStdString()).size(), std::size_t{1});

    // Opened again and answered yes: the newest backup comes back, the damaged file kept aside.
    log.ConfirmAnswer = QMessageBox::Yes;
    QSignalSpy restored(window.Sync(), &TSyncCommands::restored);
    window.OpenWiki(wiki);
    QTRY_COMPARE_WITH_TIMEOUT(restored.count(), 1, 30000);
    QCOMPARE(QuickCheck(wiki.toStdString()), std::string());
    QCOMPARE(StoredText(wiki, "Page 0"), std::string("kept text"));
    QVERIFY(window.Session().IsOpen());
    QVERIFY(HasTitle(window, "Page 39"));
    const std::vector<TBackupEntry> backups = TBackups().List(wiki.toStdString());
    const auto damaged =
        std::find_if(backups.begin(), backups.end(), [](const TBackupEntry& e) { return e.Damaged; });
    QVERIFY(damaged != backups.end());
    QCOMPARE(Bytes(Q(damaged->Path.string())), bytes);
  }
};

BRISKO_GUI_TEST_MAIN(SyncTest)
#include "tst_sync.moc"
