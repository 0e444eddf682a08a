#pragma once

#include <QObject>
#include <functional>

class QsciScintilla;
class QTimer;

namespace brisko {

class TWikiConverter;

// Folding of page sections by their headings. The headings come from the converter of the
// page's notation; every change rescans the whole text, so sections never go stale.
class TEditorFolding : public QObject {
  Q_OBJECT

 public:
  using TConverterSource = std::function<TWikiConverter*()>;
  static constexpr int kFoldMargin = 2;

  TEditorFolding(QsciScintilla* editor, TConverterSource converter);

  // Folding on shows the fold margin and scans at once; off expands everything and drops
  // the fold information.
  void SetEnabled(bool enabled);
  bool Enabled() const { return FEnabled; }
  // Asks for a rescan once the current burst of changes is over (the fold actions rescan
  // at once).
  void TextChanged();
  void Rescan();

  void FoldNearest();
  void UnfoldNearest();
  void FoldAll();
  void UnfoldAll();

 private:
  // The heading line whose section holds the caret, or -1.
  long NearestHeader() const;

  QsciScintilla* FEditor;
  TConverterSource FConverter;
  QTimer* FRescanTimer;
  bool FEnabled = false;
};

}  // namespace brisko
