#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEngineNewWindowRequest;
class QWebChannel;

namespace brisko {

class TBrowserSchemeHandler;

// What page scripts may call: the template's messages and clicks on page links.
class TBrowserBridge : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE void postMessage(const QString& json);
  Q_INVOKABLE void openPageLink(const QString& href);

 signals:
  void webMessageReceived(const QString& json);
  void pageLinkRequested(const QString& href);
};

class TBrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  TBrowserPage(QWebEngineProfile* profile, QObject* parent);

 signals:
  void pageLinkRequested(const QString& href);
  void mainFrameNavigationStarting(const QUrl& url, QWebEnginePage::NavigationType type);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

// The page view: shows the generated document, serves the two folders and reports page
// links, links to other wikis and web messages to its owner.
class TCustomBrowser : public QWebEngineView {
  Q_OBJECT

 public:
  // `dataFolder` holds the profile's storage (the settings folder's "WebView2").
  TCustomBrowser(const QString& dataFolder, QWidget* parent = nullptr);

  // Shows `html` as the generated page (any size).
  void ShowGeneratedPage(const QByteArray& html);
  void Clear();
  void ClearBrowsingHistory();
  // True while the view shows the program's own document (or nothing).
  bool IsGeneratedPage() const;
  void SetVirtualHostNameToFolderMapping(const QString& host, const QString& folder);
  void SetDefaultBackgroundColor(const QColor& color);

 signals:
  // A "wikipage://" link was followed; `href` is the link as written.
  void pageLinkClicked(const QString& href);
  // A new window was asked for a ".wiki" file.
  void wikiFileRequested(const QString& path);
  // Back or forward reached a generated page: it must get the current text again.
  void generatedPageRestored();
  void errorOccurred(const QString& message);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void HandleNewWindow(QWebEngineNewWindowRequest& request);
  void HandleWebMessage(const QString& json);

  TBrowserSchemeHandler* handler_;
  TBrowserPage* page_;
  int viewId_;
  bool needRewriteContent_ = false;
};

}  // namespace brisko
