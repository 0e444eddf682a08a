#include "app/BrowserCaptions.h"

#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "ui/Captions.h"

namespace brisko {

namespace {

struct TBrowserCaption {
  QWebEnginePage::WebAction Action;
  const char* Key;
  const char* BuiltIn;
};

constexpr TBrowserCaption kBrowserCaptions[] = {
    {QWebEnginePage::Back, "Main.View.Menu.Back", "戻る"},
    {QWebEnginePage::Forward, "Main.View.Menu.Forward", "進む"},
    {QWebEnginePage::Reload, "Main.View.Menu.Reload", "再読み込み"},
    {QWebEnginePage::Cut, "Main.View.Menu.Cut", "切り取り"},
    {QWebEnginePage::Copy, "Main.View.Menu.Copy", "コピー"},
    {QWebEnginePage::Paste, "Main.View.Menu.Paste", "貼り付け"},
    {QWebEnginePage::Undo, "Main.View.Menu.Undo", "元に戻す"},
    {QWebEnginePage::Redo, "Main.View.Menu.Redo", "やり直し"},
    {QWebEnginePage::SelectAll, "Main.View.Menu.SelectAll", "すべて選択"},
    {QWebEnginePage::Unselect, "Main.View.Menu.Unselect", "選択を解除"},
    {QWebEnginePage::PasteAndMatchStyle, "Main.View.Menu.PasteAndMatchStyle", "書式なしで貼り付け"},
    {QWebEnginePage::OpenLinkInThisWindow, "Main.View.Menu.OpenLinkInThisWindow",
     "リンクをこのウィンドウで開く"},
    {QWebEnginePage::OpenLinkInNewWindow, "Main.View.Menu.OpenLinkInNewWindow",
     "リンクを新しいウィンドウで開く"},
    {QWebEnginePage::OpenLinkInNewTab, "Main.View.Menu.OpenLinkInNewTab", "リンクを新しいタブで開く"},
    {QWebEnginePage::CopyLinkToClipboard, "Main.View.Menu.CopyLink", "リンクのアドレスをコピー"},
    {QWebEnginePage::DownloadLinkToDisk, "Main.View.Menu.SaveLink", "リンク先を保存"},
    {QWebEnginePage::CopyImageToClipboard, "Main.View.Menu.CopyImage", "画像をコピー"},
    {QWebEnginePage::CopyImageUrlToClipboard, "Main.View.Menu.CopyImageAddress", "画像のアドレスをコピー"},
    {QWebEnginePage::DownloadImageToDisk, "Main.View.Menu.SaveImage", "画像を保存"},
    {QWebEnginePage::SavePage, "Main.View.Menu.SavePage", "ページを保存"},
    {QWebEnginePage::ViewSource, "Main.View.Menu.ViewSource", "ページのソースを表示"},
    {QWebEnginePage::InspectElement, "Main.View.Menu.Inspect", "検証"},
};

}  // namespace

void SetBrowserCaptions(QWebEngineView* view) {
  for (const TBrowserCaption& caption : kBrowserCaptions) {
    if (QAction* action = view->pageAction(caption.Action))
      action->setText(Caption(caption.Key, caption.BuiltIn));
  }
}

}  // namespace brisko
