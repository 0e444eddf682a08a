#include "app/BrowserScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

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

void TBrowserSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString host = url.host();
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
