#include "app/BrowserScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "wiki/AttachmentLinks.h"
#include "wiki/SessionAttachments.h"

namespace brisko {

void RegisterBrowserSchemes() {
  QWebEngineUrlScheme served(scheme::kName);
  served.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  served.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(served);

  // Page links keep their path verbatim, so the title's case and punctuation survive.
  QWebEngineUrlScheme pageLink(scheme::kPageLinkScheme);
  pageLink.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  QWebEngineUrlScheme::registerScheme(pageLink);
}

TBrowserSchemeHandler::TBrowserSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void TBrowserSchemeHandler::SetFolder(const QString& host, const QString& folder) {
  if (folder.isEmpty()) {
    folders_.remove(host);
  } else {
    folders_.insert(host, QFileInfo(folder).canonicalFilePath());
  }
}

QUrl TBrowserSchemeHandler::SetGeneratedPage(int viewId, const QByteArray& html) {
  pages_.insert(viewId, html);
  QUrl url;
  url.setScheme(scheme::kName);
  url.setHost(scheme::kPageHost);
  url.setPath(QStringLiteral("/%1/%2.html").arg(viewId).arg(++serial_));
  return url;
}

bool TBrowserSchemeHandler::IsGeneratedPageUrl(const QUrl& url) {
  return url.scheme() == QLatin1String(scheme::kName) && url.host() == QLatin1String(scheme::kPageHost);
}

QString TBrowserSchemeHandler::ResolveServedFile(const QString& root, const QString& urlPath) {
  if (root.isEmpty()) return {};
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  if (canonicalRoot.isEmpty()) return {};
  const QString joined = QDir::cleanPath(canonicalRoot + QLatin1Char('/') + urlPath);
  const QFileInfo info(joined);
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty() || !info.isFile() || !info.isReadable()) return {};
  const QString prefix =
      canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
  if (!canonical.startsWith(prefix)) return {};
  return canonical;
}

std::string TBrowserSchemeHandler::AddAttachmentSource(QObject* owner, const TSessionAttachments* source) {
  const int key = ++attachmentSources_;
  attachments_.insert(key, source);
  connect(owner, &QObject::destroyed, this, [this, key] { attachments_.remove(key); });
  return std::string(scheme::kName) + "://" + scheme::kAttachmentHost + "/" + std::to_string(key) + "/";
}

TBrowserSchemeHandler* TBrowserSchemeHandler::Of(const QWebEngineProfile* profile) {
  return qobject_cast<TBrowserSchemeHandler*>(
      const_cast<QWebEngineUrlSchemeHandler*>(profile->urlSchemeHandler(scheme::kName)));
}

namespace {

// Only images are served as what they are: any other file, an HTML page or an SVG image with its
// scripts among them, must not run as a document of the program's scheme.
void ReplyAttachment(QWebEngineUrlRequestJob* job, const QHash<int, const TSessionAttachments*>& sources) {
  const QStringList parts = job->requestUrl().path(QUrl::FullyDecoded).split(QLatin1Char('/'));
  bool sourceOk = false, pageOk = false;
  const int key = parts.size() == 4 ? parts[1].toInt(&sourceOk) : 0;
  const int pageId = parts.size() == 4 ? parts[2].toInt(&pageOk) : 0;
  const auto source = sources.constFind(key);
  if (!sourceOk || !pageOk || source == sources.constEnd()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  try {
    const auto attachment = (*source)->FindOf(pageId, parts[3].toStdString());
    if (!attachment) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromStdString((*source)->ContentOf(*attachment)));
    buffer->open(QIODevice::ReadOnly);
    job->reply(IsInlineImageType(attachment->Type) ? QByteArray::fromStdString(attachment->Type)
                                                   : QByteArrayLiteral("application/octet-stream"),
               buffer);
  } catch (const std::exception&) {
    // The wiki was closed or cannot be read now.
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
  }
}

}  // namespace

void TBrowserSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString host = url.host();
  if (host == QLatin1String(scheme::kAttachmentHost)) {
    ReplyAttachment(job, attachments_);
    return;
  }
  if (host == QLatin1String(scheme::kPageHost)) {
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool ok = false;
    const int viewId = parts.isEmpty() ? -1 : parts.first().toInt(&ok);
    auto it = pages_.constFind(viewId);
    if (!ok || it == pages_.constEnd()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*it);
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", buffer);
    return;
  }
  auto folder = folders_.constFind(host);
  if (folder == folders_.constEnd()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const QString path = ResolveServedFile(*folder, url.path(QUrl::FullyDecoded));
  if (path.isEmpty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* file = new QFile(path, job);
  if (!file->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  static const QMimeDatabase mimeDatabase;
  QByteArray mime = mimeDatabase.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
  if (mime.startsWith("text/")) mime += ";charset=utf-8";
  job->reply(mime, file);
}

}  // namespace brisko
