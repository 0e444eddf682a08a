#pragma once

#include <QMainWindow>
#include <QString>

#include "storage/Notation.h"

class QListWidget;
class QPlainTextEdit;

namespace brisko {

// The page editor window. A plain text widget until the full editor lands; it already
// drives the live preview and saves through the main window.
class TfrmEditor : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmEditor(QWidget* parent = nullptr);

  QString Content() const;
  // Replaces the text without counting as a change (the view is not updated for it).
  void SetContent(const QString& text);
  bool Modified() const;
  void SetModified(bool value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // Live update of the page view on every change.
  bool DoHtmlUpdate() const { return FDoHtmlUpdate; }
  void SetDoHtmlUpdate(bool value) { FDoHtmlUpdate = value; }
  void SetNotation(TNotation notation) { FNotation = notation; }
  TNotation Notation() const { return FNotation; }
  // 1-based line of the caret.
  int CaretLine() const;
  // Whether the caret stands on the text's last line.
  bool CaretOnLastLine() const;
  // Selects the next occurrence of `word` from the caret (a PCRE pattern with `regex`); false
  // when there is none.
  bool FindOnce(const QString& word, bool matchCase, bool regex);

  QListWidget* lsbToc() const { return FToc; }
  QPlainTextEdit* edtMain() const { return FEdit; }

 signals:
  // The text changed while live updates are on; the main window restarts its update timer.
  void contentChanged();
  void caretMoved();
  // The window closes: the main window saves the text.
  void closing();
  // A heading of the editor's table of contents was chosen.
  void tocClicked(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* FEdit;
  QListWidget* FToc;
  bool FDoHtmlUpdate = true;
  TNotation FNotation = TNotation::Markdown;
};

}  // namespace brisko
