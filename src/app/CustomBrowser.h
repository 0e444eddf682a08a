#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEngineNewWindowRequest;
class QWebChannel;

namespace brisko {

class TBrowserSchemeHandler;

// The program's end of the page bridge. Only the bridge script reaches it, from a world of its own
// in the generated page's main frame; page scripts cannot. Every message is checked anyway.
class TBrowserBridge : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE void post(const QString& json);

 signals:
  void messageReceived(const QString& json);
};

class TBrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  TBrowserPage(QWebEngineProfile* profile, QObject* parent);

  // The user pressed a key or a button in the view.
  void NoteUserInput() { lastUserInput_.start(); }
  // Whether the user did so in the shown document, lately enough for a click to lead here.
  bool UserActedRecently() const;

 signals:
  void pageLinkRequested(const QString& href);
  void webLinkRequested(const QUrl& url);
  void mainFrameNavigationStarting(const QUrl& url, QWebEnginePage::NavigationType type);
  void navigationRefused(const QUrl& url);
  void welcomeActionRequested(const QString& action);
  void attachmentRequested(int pageId, const QString& name);

 public:
  // The address of the welcome document while it is shown; its links alone reach the window.
  void SetWelcomeUrl(const QUrl& url) { welcomeUrl_ = url; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  bool AcceptMainFrame(const QUrl& url, NavigationType type);

  QElapsedTimer lastUserInput_;
  QUrl welcomeUrl_;
};

// The page view: shows the generated document, serves the two folders and reports page
// links, links to other wikis and web messages to its owner.
class TCustomBrowser : public QWebEngineView {
  Q_OBJECT

 public:
  // `dataFolder` holds the profile's storage (the settings folder's "WebView2").
  TCustomBrowser(const QString& dataFolder, QWidget* parent = nullptr);

  // Shows `html` as the generated page (any size); answers the address it loads from, which
  // no other load has.
  QUrl ShowGeneratedPage(const QByteArray& html);
  // Shows the program's welcome document; a click on one of its "brisko://welcome/..." links
  // reports the action, from that document only.
  void ShowWelcomePage(const QByteArray& html);
  void Clear();
  void ClearBrowsingHistory();
  // True while the view shows the program's own document (or nothing).
  bool IsGeneratedPage() const;
  void SetVirtualHostNameToFolderMapping(const QString& host, const QString& folder);
  void SetDefaultBackgroundColor(const QColor& color);

  // Opens web and mail links outside the program; the system's browser unless replaced (tests).
  using TUrlOpener = std::function<bool(const QUrl&)>;
  static void SetUrlOpener(TUrlOpener opener);
  static bool IsWebLink(const QUrl& url);
  // The generated page, the program's served folders and the empty page.
  static bool IsProgramUrl(const QUrl& url);

 signals:
  // A "wikipage://" link was followed; `href` is the link as written.
  void pageLinkClicked(const QString& href);
  // A new window was asked for a ".wiki" file.
  void wikiFileRequested(const QString& path);
  // Back or forward reached a generated page: it must get the current text again.
  void generatedPageRestored();
  void welcomeActionRequested(const QString& action);
  void errorOccurred(const QString& message);
  // The shown document tried to go to `url` by itself and stays (tests wait for it).
  void navigationRefused(const QUrl& url);
  // The user followed a link to an attachment of the page `pageId`; the view stays where it is.
  void attachmentLinkClicked(int pageId, const QString& name);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandleNewWindow(QWebEngineNewWindowRequest& request);
  void HandleBridgeMessage(const QString& json);
  void OpenWebLink(const QUrl& url);
  void WatchInput(QObject* child);

  TBrowserSchemeHandler* handler_;
  TBrowserPage* page_;
  int viewId_;
  bool needRewriteContent_ = false;
};

}  // namespace brisko
