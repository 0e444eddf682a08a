#include "editor/EditorAttachments.h"

#include <Qsci/qsciscintilla.h>
#include <QBuffer>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "language/Caption.h"
#include "storage/Document.h"
#include "ui/MessageBoxes.h"
#include "wiki/AttachmentLinks.h"
#include "wiki/AttachmentReferences.h"
#include "wiki/WikiSession.h"

namespace brisko {

TEditorAttachments::TEditorAttachments(QsciScintilla* editor, TWikiSession& session, QObject* parent)
    : QObject(parent), FEditor(editor), FSession(session) {
  editor->viewport()->installEventFilter(this);
}

bool TEditorAttachments::Usable() const {
  return FSession.IsOpen() && FSession.CurrentPage() && !FEditor->isReadOnly();
}

bool TEditorAttachments::CanPaste(const QMimeData* data) const {
  return data && data->hasImage() && Usable();
}

std::string TEditorAttachments::AttachAndRefer(const std::string& name, const std::string* bytes,
                                               const QString& path) {
  const int index = FSession.CurrentIndex();
  try {
    const std::string free = FSession.Attachments().FreeName(index, name);
    const TAttachment attachment = bytes ? FSession.Attachments().Attach(index, free, *bytes)
                                         : FSession.Attachments().AttachFile(index, path.toStdString(), free);
    return AttachmentReference(FSession.CurrentPage()->Notation(), attachment.Name,
                               IsInlineImageType(attachment.Type));
  } catch (const std::exception& error) {
    ShowErrorMessage(
        QString::fromStdString(FormatCaption(GetCaption(captions::EditorMessageAttachmentRefused), {name})) +
            QStringLiteral("\n") + QString::fromUtf8(error.what()),
        FEditor);
    return {};
  }
}

bool TEditorAttachments::Paste(const QMimeData* data) {
  if (!CanPaste(data)) return false;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const std::string name =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")).toStdString() + ".png";
  const std::string bytes = png.toStdString();
  const std::string reference = AttachAndRefer(name, &bytes);
  if (!reference.empty()) FEditor->replaceSelectedText(QString::fromStdString(reference));
  return true;
}

int TEditorAttachments::AttachFiles(const QMimeData* data) {
  if (!data || !data->hasUrls() || !Usable()) return 0;
  QString references;
  int attached = 0;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile()) continue;
    const std::string reference = AttachAndRefer(info.fileName().toStdString(), nullptr, info.filePath());
    if (reference.empty()) continue;
    if (!references.isEmpty()) references += QLatin1Char('\n');
    references += QString::fromStdString(reference);
    ++attached;
  }
  if (!references.isEmpty()) FEditor->replaceSelectedText(references);
  return attached;
}

bool TEditorAttachments::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEditor->viewport()) return false;
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  bool files = false;
  if (data && data->hasUrls())
    for (const QUrl& url : data->urls()) files = files || url.isLocalFile();
  if (!files || !Usable()) return false;
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    const QPoint at = drop->position().toPoint();
    const long position = FEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, at.x(), at.y());
    FEditor->SendScintilla(QsciScintilla::SCI_SETSEL, position, position);
    AttachFiles(data);
  }
  return true;
}

}  // namespace brisko
