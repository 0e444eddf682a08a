#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <string>

class QWebEngineProfile;

namespace brisko {

class TSessionAttachments;

// The web view reaches three things under its own scheme: the application folder
// (templates, designs, scripts), the folder holding the open wiki, and the generated page,
// which is served from memory so that its size is not limited.
namespace scheme {
inline constexpr char kName[] = "brisko";
inline constexpr char kAppHost[] = "app";
inline constexpr char kWikiHost[] = "wiki";
inline constexpr char kPageHost[] = "page";
inline constexpr char kAttachmentHost[] = "attachment";
inline constexpr char kPageLinkScheme[] = "wikipage";
}  // namespace scheme

// Must run before the QApplication is constructed.
void RegisterBrowserSchemes();

// Serves the two folders and the generated pages of every view of one profile.
class TBrowserSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  explicit TBrowserSchemeHandler(QObject* parent = nullptr);

  // An empty folder serves nothing under that host. Folders need no trailing separator.
  void SetFolder(const QString& host, const QString& folder);
  // Stores the document of view `viewId` and gives the address to show it at; every
  // address of that view serves its latest document, so back and forward find a page.
  QUrl SetGeneratedPage(int viewId, const QByteArray& html);
  static bool IsGeneratedPageUrl(const QUrl& url);
  // Serves the attachments of `source` while `owner` lives, at the address returned
  // ("brisko://attachment/N/", followed by page id, "/" and the name).
  std::string AddAttachmentSource(QObject* owner, const TSessionAttachments* source);
  // The handler serving the scheme in `profile`, or null.
  static TBrowserSchemeHandler* Of(const QWebEngineProfile* profile);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // The file below `root` that `urlPath` names, or empty when it lies outside `root`
  // (after resolving "..", links and percent escapes) or is not a readable file.
  static QString ResolveServedFile(const QString& root, const QString& urlPath);

 private:
  QHash<QString, QString> folders_;
  QHash<int, QByteArray> pages_;
  QHash<int, const TSessionAttachments*> attachments_;
  int attachmentSources_ = 0;
  quint64 serial_ = 0;
};

}  // namespace brisko
