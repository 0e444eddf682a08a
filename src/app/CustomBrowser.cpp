#include "app/CustomBrowser.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "app/BrowserScheme.h"
#include "app/rules/WebMessage.h"
#include "language/Caption.h"

namespace brisko {

namespace {

// Page links are taken from the anchor's attribute as written, before the engine turns
// them into URLs (which would lower-case and rewrite parts of the title).
constexpr char kBridgeScript[] = R"JS(
(function () {
  var bridge = null, pending = [];
  function call(f) { if (bridge) f(); else pending.push(f); }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.brisko;
    pending.forEach(function (f) { f(); });
    pending = [];
  });
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: function (message) {
      var json = JSON.stringify(message);
      call(function () { bridge.postMessage(json); });
    }
  };
  function onClick(event) {
    var anchor = event.target && event.target.closest ? event.target.closest('a[href]') : null;
    if (!anchor) return;
    var href = anchor.getAttribute('href');
    if (/^(https?|mailto):/i.test(anchor.href)) {
      event.preventDefault();
      var url = anchor.href;
      call(function () { bridge.openWebLink(url); });
      return;
    }
    if (!/^wikipage:\/\//i.test(href)) return;
    event.preventDefault();
    call(function () { bridge.openPageLink(href); });
  }
  document.addEventListener('click', onClick, true);
  document.addEventListener('auxclick', onClick, true);
})();
)JS";

struct TSharedProfile {
  QWebEngineProfile* profile = nullptr;
  TBrowserSchemeHandler* handler = nullptr;
};

TSharedProfile& SharedProfile(const QString& dataFolder) {
  static TSharedProfile shared;
  if (!shared.profile) {
    shared.profile = new QWebEngineProfile(QStringLiteral("Brisko"), qApp);
    QDir().mkpath(dataFolder);
    shared.profile->setPersistentStoragePath(dataFolder);
    shared.profile->setCachePath(QDir(dataFolder).filePath(QStringLiteral("Cache")));
    shared.handler = new TBrowserSchemeHandler(shared.profile);
    shared.profile->installUrlSchemeHandler(scheme::kName, shared.handler);
    shared.profile->installUrlSchemeHandler(scheme::kPageLinkScheme, shared.handler);

    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channelScript.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("brisko-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(channelScript.readAll()) + QString::fromUtf8(kBridgeScript));
    shared.profile->scripts()->insert(script);
  }
  return shared;
}

TCustomBrowser::TUrlOpener& UrlOpener() {
  static TCustomBrowser::TUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

int NextViewId() {
  static int next = 0;
  return ++next;
}

}  // namespace

void TBrowserBridge::postMessage(const QString& json) { emit webMessageReceived(json); }

void TBrowserBridge::openPageLink(const QString& href) { emit pageLinkRequested(href); }

void TBrowserBridge::openWebLink(const QString& url) { emit webLinkRequested(QUrl(url)); }

TBrowserPage::TBrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool TBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (url.scheme() == QLatin1String(scheme::kName) && url.host() == QLatin1String("welcome")) {
    if (isMainFrame && type == NavigationTypeLinkClicked && !welcomeUrl_.isEmpty() &&
        this->url() == welcomeUrl_)
      emit welcomeActionRequested(url.path().mid(1));
    return false;
  }
  if (url.scheme().compare(QLatin1String(scheme::kPageLinkScheme), Qt::CaseInsensitive) == 0) {
    // Only links the page script did not catch (set by script) arrive here.
    emit pageLinkRequested(url.toString(QUrl::FullyEncoded));
    return false;
  }
  // Web links go to the browser so the view never leaves the wiki for a page it cannot come back from.
  if (isMainFrame && type == NavigationTypeLinkClicked && TCustomBrowser::IsWebLink(url)) {
    emit webLinkRequested(url);
    return false;
  }
  if (isMainFrame) emit mainFrameNavigationStarting(url, type);
  return true;
}

TCustomBrowser::TCustomBrowser(const QString& dataFolder, QWidget* parent)
    : QWebEngineView(parent), viewId_(NextViewId()) {
  TSharedProfile& shared = SharedProfile(dataFolder);
  handler_ = shared.handler;
  page_ = new TBrowserPage(shared.profile, this);
  setPage(page_);

  auto* bridge = new TBrowserBridge(this);
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("brisko"), bridge);
  page_->setWebChannel(channel, QWebEngineScript::MainWorld);

  connect(bridge, &TBrowserBridge::pageLinkRequested, this, &TCustomBrowser::pageLinkClicked);
  connect(bridge, &TBrowserBridge::webLinkRequested, this, [this](const QUrl& url) {
    if (IsWebLink(url)) OpenWebLink(url);
  });
  connect(bridge, &TBrowserBridge::webMessageReceived, this, &TCustomBrowser::HandleWebMessage);
  connect(page_, &TBrowserPage::pageLinkRequested, this, &TCustomBrowser::pageLinkClicked);
  connect(page_, &TBrowserPage::webLinkRequested, this, &TCustomBrowser::OpenWebLink);
  connect(page_, &TBrowserPage::mainFrameNavigationStarting, this,
          [this](const QUrl& url, QWebEnginePage::NavigationType type) {
            needRewriteContent_ = TBrowserSchemeHandler::IsGeneratedPageUrl(url) &&
                                  type == QWebEnginePage::NavigationTypeBackForward;
          });
  connect(page_, &QWebEnginePage::newWindowRequested, this, &TCustomBrowser::HandleNewWindow);
  connect(page_, &TBrowserPage::welcomeActionRequested, this, &TCustomBrowser::welcomeActionRequested);
  connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
    if (!IsGeneratedPage()) return;
    ClearBrowsingHistory();
    // Earlier documents of the program (a blank one, older pages) are no place to go back to;
    // a page reached by a link still goes back to this one.
    page_->history()->clear();
    if (needRewriteContent_) {
      needRewriteContent_ = false;
      emit generatedPageRestored();
    }
  });
}

QUrl TCustomBrowser::ShowGeneratedPage(const QByteArray& html) {
  page_->SetWelcomeUrl({});
  const QUrl url = handler_->SetGeneratedPage(viewId_, html);
  setUrl(url);
  return url;
}

void TCustomBrowser::ShowWelcomePage(const QByteArray& html) {
  const QUrl url = handler_->SetGeneratedPage(viewId_, html);
  page_->SetWelcomeUrl(url);
  setUrl(url);
}

void TCustomBrowser::Clear() {
  page_->SetWelcomeUrl({});
  setUrl(QUrl(QStringLiteral("about:blank")));
}

// The profile's browsing data only: the back and forward list stays, so going back returns to the page.
void TCustomBrowser::ClearBrowsingHistory() { page_->profile()->clearAllVisitedLinks(); }

bool TCustomBrowser::IsGeneratedPage() const {
  const QUrl current = url();
  return current.isEmpty() || current == QUrl(QStringLiteral("about:blank")) ||
         TBrowserSchemeHandler::IsGeneratedPageUrl(current);
}

void TCustomBrowser::SetVirtualHostNameToFolderMapping(const QString& host, const QString& folder) {
  handler_->SetFolder(host, folder);
}

void TCustomBrowser::SetDefaultBackgroundColor(const QColor& color) { page_->setBackgroundColor(color); }

void TCustomBrowser::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The source would open in a window of its own, which the view does not open.
  menu->removeAction(pageAction(QWebEnginePage::ViewSource));
  if (IsGeneratedPage()) {
    const QList<QAction*> actions = menu->actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
      if (*it == pageAction(QWebEnginePage::Reload) || *it == pageAction(QWebEnginePage::SavePage)) {
        menu->removeAction(*it);
      }
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TCustomBrowser::HandleNewWindow(QWebEngineNewWindowRequest& request) {
  const QUrl url = request.requestedUrl();
  const QString text = url.toString(QUrl::FullyEncoded);
  if (text.startsWith(QLatin1String("wikipage://"), Qt::CaseInsensitive)) {
    emit pageLinkClicked(text);
  } else if (IsWebLink(url)) {
    OpenWebLink(url);
  } else if (url.isLocalFile() && url.toLocalFile().toLower().endsWith(QLatin1String(".wiki"))) {
    emit wikiFileRequested(url.toLocalFile());
  }
  // Anything else is ignored: no window opens.
}

void TCustomBrowser::SetUrlOpener(TUrlOpener opener) { UrlOpener() = std::move(opener); }

bool TCustomBrowser::IsWebLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

void TCustomBrowser::OpenWebLink(const QUrl& url) {
  if (!UrlOpener()(url)) {
    emit errorOccurred(QString::fromStdString(
        FormatCaption(GetCaption("Main.Message.LinkCanNotOpen", "リンクを開けません。[%d]"), "0")));
  }
}

void TCustomBrowser::HandleWebMessage(const QString& json) {
  const std::optional<std::string> text = ClipboardTextOfWebMessage(json.toStdString());
  if (text) QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
}

}  // namespace brisko
