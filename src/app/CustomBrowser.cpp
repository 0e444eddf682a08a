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
#include <QWebEngineSettings>

#include <optional>
#include <utility>

#include "app/BrowserScheme.h"
#include "app/rules/ViewMessage.h"
#include "language/Caption.h"

namespace brisko {

namespace {

// The bridge lives in a world of its own, so the page's scripts never reach the channel. It
// exists only in the generated page's main frame. Page links are taken from the anchor's
// attribute as written, before the engine turns them into URLs (which would lower-case and
// rewrite parts of the title). Web links and template messages go on only with the user's own
// click or key.
constexpr char kBridgeScript[] = R"JS(
(function () {
  if (window.top !== window || location.protocol !== 'brisko:' || location.host !== 'page') return;
  var bridge = null, pending = [];
  function post(message) {
    var json = JSON.stringify(message);
    if (bridge) bridge.post(json); else pending.push(json);
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.brisko;
    pending.forEach(function (json) { bridge.post(json); });
    pending = [];
  });
  function onClick(event) {
    var anchor = event.target && event.target.closest ? event.target.closest('a[href]') : null;
    if (!anchor) return;
    var href = anchor.getAttribute('href');
    if (/^(https?|mailto):/i.test(anchor.href)) {
      event.preventDefault();
      if (event.isTrusted) post({ type: 'webLink', url: anchor.href });
      return;
    }
    if (!/^wikipage:\/\//i.test(href)) return;
    event.preventDefault();
    post({ type: 'pageLink', href: href });
  }
  document.addEventListener('click', onClick, true);
  document.addEventListener('auxclick', onClick, true);
  document.addEventListener('brisko-web-message', function (event) {
    if (typeof event.detail !== 'string') return;
    if (!navigator.userActivation || !navigator.userActivation.isActive) return;
    post({ type: 'webMessage', message: event.detail });
  }, true);
})();
)JS";

// Template scripts post their messages as they would to the specified browser control; the
// message goes to the bridge's world as the text of an event, which carries no rights.
constexpr char kWebViewScript[] = R"JS(
(function () {
  if (window.top !== window || location.protocol !== 'brisko:' || location.host !== 'page') return;
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: function (message) {
      var json = JSON.stringify(message);
      document.dispatchEvent(new CustomEvent('brisko-web-message', { detail: json }));
    }
  };
})();
)JS";

// Chromium keeps a click's activation about this long; a script of a later moment is no user action.
constexpr qint64 kUserActionMs = 5000;

QWebEngineScript MainFrameScript(const QString& name, QWebEngineScript::ScriptWorldId world,
                                 const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(source);
  return script;
}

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
    shared.profile->scripts()->insert(
        MainFrameScript(QStringLiteral("brisko-bridge"), QWebEngineScript::ApplicationWorld,
                        QString::fromUtf8(channelScript.readAll()) + QString::fromUtf8(kBridgeScript)));
    shared.profile->scripts()->insert(MainFrameScript(
        QStringLiteral("brisko-webview"), QWebEngineScript::MainWorld, QString::fromUtf8(kWebViewScript)));
  }
  return shared;
}

TCustomBrowser::TUrlOpener& UrlOpener() {
  static TCustomBrowser::TUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

// The page id and name of a "brisko://attachment/<source>/<page id>/<name>" address.
std::optional<std::pair<int, QString>> AttachmentOf(const QUrl& url) {
  if (url.scheme() != QLatin1String(scheme::kName) || url.host() != QLatin1String(scheme::kAttachmentHost))
    return std::nullopt;
  const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
  bool ok = false;
  const int pageId = parts.size() == 4 ? parts[2].toInt(&ok) : 0;
  if (!ok || parts[3].isEmpty()) return std::nullopt;
  return std::make_pair(pageId, parts[3]);
}

int NextViewId() {
  static int next = 0;
  return ++next;
}

}  // namespace

void TBrowserBridge::post(const QString& json) { emit messageReceived(json); }

TBrowserPage::TBrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool TBrowserPage::UserActedRecently() const {
  return lastUserInput_.isValid() && lastUserInput_.elapsed() < kUserActionMs;
}

bool TBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (url.scheme() == QLatin1String(scheme::kName) && url.host() == QLatin1String("welcome")) {
    if (isMainFrame && type == NavigationTypeLinkClicked && !welcomeUrl_.isEmpty() &&
        this->url() == welcomeUrl_)
      emit welcomeActionRequested(url.path().mid(1));
    return false;
  }
  if (url.scheme().compare(QLatin1String(scheme::kPageLinkScheme), Qt::CaseInsensitive) == 0) {
    // Links the bridge did not catch (set by script, or in a document without the bridge) and
    // links opened from the context menu arrive here; a refresh, a redirect or a frame selects no page.
    if (isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeTyped)) {
      emit pageLinkRequested(url.toString(QUrl::FullyEncoded));
    } else {
      emit navigationRefused(url);
    }
    return false;
  }
  // An attachment never becomes the view's document: the user's click opens it outside.
  if (url.scheme() == QLatin1String(scheme::kName) && url.host() == QLatin1String(scheme::kAttachmentHost)) {
    const auto attachment = AttachmentOf(url);
    if (attachment && isMainFrame && type == NavigationTypeLinkClicked && UserActedRecently() &&
        TBrowserSchemeHandler::IsGeneratedPageUrl(this->url())) {
      emit attachmentRequested(attachment->first, attachment->second);
    } else {
      emit navigationRefused(url);
    }
    return false;
  }
  // Frames are held by the document's content policy.
  if (!isMainFrame) return true;
  if (!AcceptMainFrame(url, type)) {
    emit navigationRefused(url);
    return false;
  }
  emit mainFrameNavigationStarting(url, type);
  return true;
}

// The view shows the program's own documents only. A document may move within itself, and the
// user may follow a link; anything else it starts (a refresh, a form, a script changing the
// location) is refused. Web links go to the browser so the view never leaves the wiki.
bool TBrowserPage::AcceptMainFrame(const QUrl& url, NavigationType type) {
  const QUrl current = this->url();
  if (url.hasFragment() && type != NavigationTypeFormSubmitted && type != NavigationTypeReload &&
      url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment)) {
    return true;
  }
  const bool userActed = UserActedRecently();
  switch (type) {
    case NavigationTypeTyped:  // the program's own loads, and links opened from the context menu
      if (TCustomBrowser::IsWebLink(url)) {
        emit webLinkRequested(url);
        return false;
      }
      break;
    case NavigationTypeBackForward:
    case NavigationTypeReload:
      break;
    case NavigationTypeLinkClicked:
      if (!userActed) return false;
      if (TCustomBrowser::IsWebLink(url)) {
        emit webLinkRequested(url);
        return false;
      }
      break;
    default:
      return false;
  }
  if (!TCustomBrowser::IsProgramUrl(url)) return false;
  // The activation belongs to the document it was given in.
  lastUserInput_.invalidate();
  return true;
}

TCustomBrowser::TCustomBrowser(const QString& dataFolder, QWidget* parent)
    : QWebEngineView(parent), viewId_(NextViewId()) {
  TSharedProfile& shared = SharedProfile(dataFolder);
  handler_ = shared.handler;
  page_ = new TBrowserPage(shared.profile, this);
  setPage(page_);
  // Pop-ups and clipboard access stay with the user's own clicks and keys.
  QWebEngineSettings* settings = page_->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  for (QObject* child : children()) WatchInput(child);

  auto* bridge = new TBrowserBridge(this);
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("brisko"), bridge);
  page_->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

  connect(bridge, &TBrowserBridge::messageReceived, this, &TCustomBrowser::HandleBridgeMessage);
  connect(page_, &TBrowserPage::pageLinkRequested, this, &TCustomBrowser::pageLinkClicked);
  connect(page_, &TBrowserPage::navigationRefused, this, &TCustomBrowser::navigationRefused);
  connect(page_, &TBrowserPage::webLinkRequested, this, &TCustomBrowser::OpenWebLink);
  connect(page_, &TBrowserPage::mainFrameNavigationStarting, this,
          [this](const QUrl& url, QWebEnginePage::NavigationType type) {
            needRewriteContent_ = TBrowserSchemeHandler::IsGeneratedPageUrl(url) &&
                                  type == QWebEnginePage::NavigationTypeBackForward;
          });
  connect(page_, &QWebEnginePage::newWindowRequested, this, &TCustomBrowser::HandleNewWindow);
  connect(page_, &TBrowserPage::welcomeActionRequested, this, &TCustomBrowser::welcomeActionRequested);
  connect(page_, &TBrowserPage::attachmentRequested, this, &TCustomBrowser::attachmentLinkClicked);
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

bool TCustomBrowser::event(QEvent* event) {
  // The engine's widget that takes the input is a child, made anew with each renderer.
  if (event->type() == QEvent::ChildAdded) WatchInput(static_cast<QChildEvent*>(event)->child());
  return QWebEngineView::event(event);
}

void TCustomBrowser::WatchInput(QObject* child) {
  if (child && child->isWidgetType()) child->installEventFilter(this);
}

bool TCustomBrowser::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
      // Input from the window system only: nothing the page or the program sends counts.
      if (event->spontaneous()) page_->NoteUserInput();
      break;
    default:
      break;
  }
  return QWebEngineView::eventFilter(watched, event);
}

void TCustomBrowser::HandleNewWindow(QWebEngineNewWindowRequest& request) {
  // A window the page asks for by itself opens nothing.
  if (!request.isUserInitiated()) {
    emit navigationRefused(request.requestedUrl());
    return;
  }
  const QUrl url = request.requestedUrl();
  const QString text = url.toString(QUrl::FullyEncoded);
  if (text.startsWith(QLatin1String("wikipage://"), Qt::CaseInsensitive)) {
    emit pageLinkClicked(text);
  } else if (IsWebLink(url)) {
    OpenWebLink(url);
  } else if (const auto attachment = AttachmentOf(url); attachment && IsGeneratedPage()) {
    emit attachmentLinkClicked(attachment->first, attachment->second);
  } else if (url.isLocalFile() && url.toLocalFile().toLower().endsWith(QLatin1String(".wiki"))) {
    emit wikiFileRequested(url.toLocalFile());
  }
  // Anything else is ignored: no window opens.
}

void TCustomBrowser::SetUrlOpener(TUrlOpener opener) { UrlOpener() = std::move(opener); }

bool TCustomBrowser::IsProgramUrl(const QUrl& url) {
  return url.scheme() == QLatin1String(scheme::kName) || url == QUrl(QStringLiteral("about:blank"));
}

bool TCustomBrowser::IsWebLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

void TCustomBrowser::OpenWebLink(const QUrl& url) {
  if (!UrlOpener()(url)) {
    emit errorOccurred(
        QString::fromStdString(FormatCaption(GetCaption(captions::MainMessageLinkCanNotOpen), "0")));
  }
}

void TCustomBrowser::HandleBridgeMessage(const QString& json) {
  // A message still on its way from a document the view has left is dropped with it.
  if (!TBrowserSchemeHandler::IsGeneratedPageUrl(url())) return;
  const std::optional<TViewMessage> message = ParseViewMessage(json.toStdString());
  if (!message) return;
  const QString text = QString::fromStdString(message->Text);
  switch (message->Kind) {
    case TViewMessageKind::PageLink:
      emit pageLinkClicked(text);
      break;
    case TViewMessageKind::WebLink: {
      const QUrl link(text, QUrl::StrictMode);
      if (link.isValid() && page_->UserActedRecently()) OpenWebLink(link);
      break;
    }
    case TViewMessageKind::Clipboard:
      if (page_->UserActedRecently()) QGuiApplication::clipboard()->setText(text);
      break;
  }
}

}  // namespace brisko
