#pragma once

#include <QObject>
#include <QString>
#include <string>

class QMimeData;
class QsciScintilla;

namespace brisko {

class TWikiSession;

// Attaches what is pasted or dropped onto the editor to the page being edited (the session's
// current page) and inserts a reference to it: a clipboard image as a PNG named by the date and
// time, dropped files under their own names; a name the page has already gets " (2)", " (3)", ...
// A file the attachments refuse is named in a message and nothing of it is inserted.
class TEditorAttachments : public QObject {
  Q_OBJECT

 public:
  TEditorAttachments(QsciScintilla* editor, TWikiSession& session, QObject* parent = nullptr);

  // Whether pasting `data` attaches an image.
  bool CanPaste(const QMimeData* data) const;
  // Attaches the clipboard's image and inserts its reference at the caret; false when the
  // clipboard holds no image (a text paste then goes on as before).
  bool Paste(const QMimeData* data);
  // Attaches the local files of `data` and inserts their references at the caret, one per line.
  // Returns how many were attached.
  int AttachFiles(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Usable() const;
  // Attaches `bytes`, or the file at `path` when `bytes` is null, under `name` or the next free one;
  // the reference to insert, or empty when refused.
  std::string AttachAndRefer(const std::string& name, const std::string* bytes, const QString& path = {});

  QsciScintilla* FEditor;
  TWikiSession& FSession;
};

}  // namespace brisko
