#include "app/BrowserCaptions.h"

#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "ui/Captions.h"

namespace brisko {

namespace {

struct TBrowserCaption {
  QWebEnginePage::WebAction Action;
  TCaptionKey Text;
};

constexpr TBrowserCaption kBrowserCaptions[] = {
    {QWebEnginePage::Back, captions::MainViewMenuBack},
    {QWebEnginePage::Forward, captions::MainViewMenuForward},
    {QWebEnginePage::Reload, captions::MainViewMenuReload},
    {QWebEnginePage::Cut, captions::MainViewMenuCut},
    {QWebEnginePage::Copy, captions::MainViewMenuCopy},
    {QWebEnginePage::Paste, captions::MainViewMenuPaste},
    {QWebEnginePage::Undo, captions::MainViewMenuUndo},
    {QWebEnginePage::Redo, captions::MainViewMenuRedo},
    {QWebEnginePage::SelectAll, captions::MainViewMenuSelectAll},
    {QWebEnginePage::Unselect, captions::MainViewMenuUnselect},
    {QWebEnginePage::PasteAndMatchStyle, captions::MainViewMenuPasteAndMatchStyle},
    {QWebEnginePage::OpenLinkInThisWindow, captions::MainViewMenuOpenLinkInThisWindow},
    {QWebEnginePage::OpenLinkInNewWindow, captions::MainViewMenuOpenLinkInNewWindow},
    {QWebEnginePage::OpenLinkInNewTab, captions::MainViewMenuOpenLinkInNewTab},
    {QWebEnginePage::CopyLinkToClipboard, captions::MainViewMenuCopyLink},
    {QWebEnginePage::DownloadLinkToDisk, captions::MainViewMenuSaveLink},
    {QWebEnginePage::CopyImageToClipboard, captions::MainViewMenuCopyImage},
    {QWebEnginePage::CopyImageUrlToClipboard, captions::MainViewMenuCopyImageAddress},
    {QWebEnginePage::DownloadImageToDisk, captions::MainViewMenuSaveImage},
    {QWebEnginePage::SavePage, captions::MainViewMenuSavePage},
    {QWebEnginePage::ViewSource, captions::MainViewMenuViewSource},
    {QWebEnginePage::InspectElement, captions::MainViewMenuInspect},
};

}  // namespace

void SetBrowserCaptions(QWebEngineView* view) {
  for (const TBrowserCaption& caption : kBrowserCaptions) {
    if (QAction* action = view->pageAction(caption.Action)) action->setText(Caption(caption.Text));
  }
}

}  // namespace brisko
