#include "ui/dialogs/PageInformationForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "storage/Document.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

// True when `program` ran and reported success; one still running after the wait has started
// a window of its own and counts as shown.
bool Answered(const QString& program, const QStringList& arguments) {
  QProcess call;
  call.start(program, arguments);
  if (!call.waitForStarted(3000)) return false;
  if (!call.waitForFinished(5000)) {
    call.kill();
    return call.error() == QProcess::Timedout;
  }
  return call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
}

// The freedesktop file manager shows the file selected; without one, the folder is opened by the
// desktop's opener. Each is asked in turn and must report success: a request nobody answers is a
// failure, not a silent success.
bool ShowInFileManager(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath();
  return Answered(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.FileManager1"),
                   QStringLiteral("/org/freedesktop/FileManager1"),
                   QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                   QStringLiteral("array:string:") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                   QStringLiteral("string:")}) ||
         Answered(QStringLiteral("xdg-open"), {folder}) ||
         Answered(QStringLiteral("gio"), {QStringLiteral("open"), folder});
}

TfrmPageInformation::TFileShower& FileShower() {
  static TfrmPageInformation::TFileShower shower;
  return shower;
}

// A label that reports clicks.
class TClickableLabel : public QLabel {
 public:
  TClickableLabel(std::function<void()> onClick) : FOnClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    FOnClick();
  }

 private:
  std::function<void()> FOnClick;
};

}  // namespace

void TfrmPageInformation::SetFileShower(TFileShower shower) { FileShower() = std::move(shower); }

TfrmPageInformation::TfrmPageInformation(TWikiSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FPageName(new QLabel),
      FOpenFolder(new QToolButton),
      FWikiFilePath(new TClickableLabel([this] { ShowWikiFile(); })),
      FReadOnly(new QCheckBox(Caption(captions::PageInfoItemReadOnly))),
      FDeletionProtection(new QCheckBox(Caption(captions::PageInfoItemDeletionProtection))),
      FOk(new QPushButton(Caption(captions::PageInfoButtonOK))) {
  setObjectName(QStringLiteral("frmPageInformation"));
  setWindowTitle(Caption(captions::PageInfoTitle));
  FPageName->setObjectName(QStringLiteral("lblPageName"));
  FWikiFilePath->setObjectName(QStringLiteral("lblWikiFilePath"));
  FOpenFolder->setObjectName(QStringLiteral("spbOpenFolder"));
  FOpenFolder->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
  FOpenFolder->setText(QStringLiteral("…"));
  FOpenFolder->setCursor(Qt::PointingHandCursor);
  FReadOnly->setObjectName(QStringLiteral("ckbReadOnly"));
  FDeletionProtection->setObjectName(QStringLiteral("ckbDeletionProtection"));
  FWikiFilePath->setTextInteractionFlags(Qt::NoTextInteraction);

  if (const TDocument* page = session.CurrentPage()) {
    FPageName->setText(QString::fromStdString(page->Title()));
    FReadOnly->setChecked(page->ReadOnly());
    FDeletionProtection->setChecked(page->DeletionProtection());
  }
  FWikiFilePath->setText(QString::fromStdString(session.Path().string()));

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FOk, QDialogButtonBox::AcceptRole);
  buttons->addButton(Caption(captions::PageInfoButtonCancel), QDialogButtonBox::RejectRole);
  FOk->setDefault(true);
  auto* path = new QHBoxLayout;
  path->addWidget(FOpenFolder);
  path->addWidget(FWikiFilePath, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPageName);
  layout->addLayout(path);
  layout->addWidget(FReadOnly);
  layout->addWidget(FDeletionProtection);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FOpenFolder, &QToolButton::clicked, this, &TfrmPageInformation::ShowWikiFile);
}

void TfrmPageInformation::ShowWikiFile() {
  const QString file = QString::fromStdString(FSession.Path().string());
  const bool shown = FileShower() ? FileShower()(file) : ShowInFileManager(file);
  if (!shown) {
    ShowErrorMessage(
        QString::fromStdString(FormatCaption(GetCaption(captions::PageInfoMessageFileNotOpen), "0")), this);
  }
}

void TfrmPageInformation::accept() {
  TPageChanges changes;
  changes.ReadOnly = FReadOnly->isChecked();
  changes.DeletionProtection = FDeletionProtection->isChecked();
  try {
    FSession.ChangePage(FSession.CurrentIndex(), changes);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
    return;
  }
  QDialog::accept();
}

}  // namespace brisko
