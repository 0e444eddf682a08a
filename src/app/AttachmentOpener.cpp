#include "app/AttachmentOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "language/MessageTexts.h"
#include "ui/MessageBoxes.h"
#include "wiki/SessionAttachments.h"

namespace brisko {
namespace {

TFileOpener& Opener() {
  static TFileOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

// Made on first use and removed when the program ends; QTemporaryDir gives it mode 0700.
const QTemporaryDir* OpenFolder() {
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder || !folder->isValid()) {
    folder =
        std::make_unique<QTemporaryDir>(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                            .filePath(QStringLiteral("brisko-attachments-XXXXXX")));
  }
  return folder->isValid() ? folder.get() : nullptr;
}

}  // namespace

void SetFileOpener(TFileOpener opener) { Opener() = std::move(opener); }

QString SafeFileName(const QString& name) {
  QString safe;
  safe.reserve(name.size());
  for (const QChar c : name) {
    const bool reserved =
        c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
    safe += reserved ? QLatin1Char('_') : c;
  }
  safe = safe.trimmed();
  if (safe.isEmpty()) return QStringLiteral("attachment");
  if (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-'))) safe.prepend(QLatin1Char('_'));
  return safe;
}

QString ByteSizeText(long long bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  while (value >= 1024.0 && unit < 3) {
    value /= 1024.0;
    ++unit;
  }
  return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

bool OpenAttachmentOutside(const TSessionAttachments& files, const TAttachment& attachment, QWidget* owner) {
  const QTemporaryDir* folder = OpenFolder();
  // A folder per page: two pages may have files of the same name.
  const QString pageFolder = folder ? folder->filePath(QString::number(attachment.PageId)) : QString();
  const QString path = pageFolder.isEmpty()
                           ? QString()
                           : QDir(pageFolder).filePath(SafeFileName(QString::fromStdString(attachment.Name)));
  bool opened = false;
  try {
    if (!path.isEmpty() && QDir().mkpath(pageFolder)) {
      const std::string bytes = files.ContentOf(attachment);
      QSaveFile file(path);
      if (file.open(QIODevice::WriteOnly) &&
          file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
          file.commit()) {
        opened = Opener()(QUrl::fromLocalFile(path));
      }
    }
  } catch (const std::exception& error) {
    ShowErrorMessage(error, owner);
    return false;
  }
  if (!opened)
    ShowErrorMessage(
        CaptionText(kCannotOpenFile,
                    (path.isEmpty() ? QString::fromStdString(attachment.Name) : path).toStdString()),
        owner);
  return opened;
}

}  // namespace brisko
