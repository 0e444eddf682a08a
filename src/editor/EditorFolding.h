#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "conversion/Header.h"

class QsciScintilla;
class QTimer;

namespace brisko {

// Folding of page sections by their headings. The headings come from a scan of the text in
// the page's notation; every change rescans the whole text, so sections never go stale.
class TEditorFolding : public QObject {
  Q_OBJECT

 public:
  // The headings of a text; it may throw on a text it cannot read.
  using THeadingScan = std::function<std::vector<THeaderItem>(const std::string& text)>;
  static constexpr int kFoldMargin = 2;

  TEditorFolding(QsciScintilla* editor, THeadingScan scan);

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
  long NearestHeadingLine() const;

  QsciScintilla* FEditor;
  THeadingScan FScan;
  QTimer* FRescanTimer;
  bool FEnabled = false;
};

}  // namespace brisko
