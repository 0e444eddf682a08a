#include "app/AttachmentCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/AttachmentOpener.h"
#include "app/AttachmentsForm.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "app/MainWindowPort.h"
#include "app/PageView.h"
#include "app/WikiEvents.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {

TAttachmentCommands::TAttachmentCommands(IMainWindow& main) : QObject(&main.Window()), FMain(main) {
  FShow = new QAction(&main.Window());
  FShow->setIcon(QIcon::fromTheme(QStringLiteral("mail-attachment"),
                                  QIcon::fromTheme(QStringLiteral("mail-attachment-symbolic"))));
  main.Window().addAction(FShow);
  connect(FShow, &QAction::triggered, this, [this] { ShowAttachments(); });
  TMainActions& actions = main.Actions();
  // After "ページ情報" in the Wiki menu and the page list's menu.
  QMenu* wiki =
      main.Window().menuBar()->actions().value(0) ? main.Window().menuBar()->actions()[0]->menu() : nullptr;
  for (QMenu* menu : {wiki, actions.ppmTitle}) {
    if (!menu) continue;
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(actions.actPageInformation);
    menu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, FShow);
    connect(menu, &QMenu::aboutToShow, this, &TAttachmentCommands::UpdateActions);
  }
  connect(&main.Events(), &TWikiEvents::changed, this, &TAttachmentCommands::UpdateActions);
  connect(main.PageView().brwMain(), &TCustomBrowser::attachmentLinkClicked, this,
          &TAttachmentCommands::OpenLinked);
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });
  UpdateActions();
}

void TAttachmentCommands::SetCaptions() {
  FShow->setText(Caption(captions::MainAttachmentsMenu));
  FShow->setToolTip(HintOf(FShow->text()));
}

void TAttachmentCommands::UpdateActions() {
  FShow->setEnabled(FMain.Session().IsOpen() && FMain.Session().CurrentPage() != nullptr);
}

TfrmAttachments* TAttachmentCommands::ShowAttachments() {
  UpdateActions();
  TDocument* page = FMain.Session().CurrentPage();
  if (!FMain.Session().IsOpen() || !page) return nullptr;
  // A rename rewrites the stored text: the editor's edits go there first.
  FMain.WriteContent();
  if (FForm) FForm->close();
  FForm = new TfrmAttachments(FMain.Session(), page->Id(), &FMain.Window());
  FForm->setAttribute(Qt::WA_DeleteOnClose);
  FForm->setWindowModality(Qt::WindowModal);
  connect(FForm, &TfrmAttachments::pageTextChanged, this, &TAttachmentCommands::PageTextChanged);
  FForm->show();
  return FForm;
}

void TAttachmentCommands::PageTextChanged() {
  if (TDocument* page = FMain.Session().CurrentPage()) {
    try {
      FMain.Editor().SetContent(Q(page->Content()));
      FMain.Editor().SetModified(false);
    } catch (const std::exception& error) {
      ShowErrorMessage(error, &FMain.Window());
    }
  }
  FMain.ReloadContent();
}

bool TAttachmentCommands::OpenLinked(int pageId, const QString& name) {
  if (!FMain.Session().IsOpen()) return false;
  try {
    const auto attachment = FMain.Session().Attachments().FindOf(pageId, name.toStdString());
    if (!attachment) {
      ShowErrorMessage(CaptionText(kCannotOpenFile, name.toStdString()), &FMain.Window());
      return false;
    }
    return OpenAttachmentOutside(FMain.Session().Attachments(), *attachment, &FMain.Window());
  } catch (const std::exception& error) {
    ShowErrorMessage(error, &FMain.Window());
    return false;
  }
}

}  // namespace brisko
