/*
 * Turns the headings of a page into Scintilla fold levels and folds or unfolds sections through
 * them. Text changes only restart a timer; when it runs out, Rescan reads the whole text, has the
 * headings found and writes the level of each line that differs. Folding to the nearest heading
 * rescans first, so it works on current levels even while the timer is still pending.
 */
#include "editor/EditorFolding.h"

#include <Qsci/qsciscintilla.h>
#include <QTimer>

#include "editing/FoldRanges.h"

namespace brisko {

namespace {

using Sci = QsciScintillaBase;

}  // namespace

TEditorFolding::TEditorFolding(QsciScintilla* editor, THeadingScan scan)
    : QObject(editor), FEditor(editor), FScan(std::move(scan)), FRescanTimer(new QTimer(this)) {
  // A burst of typing rescans once: the heading scan reads the whole page.
  FRescanTimer->setSingleShot(true);
  // Each start() begins the 100 ms again, so the scan waits for a pause in the changes.
  FRescanTimer->setInterval(100);
  connect(FRescanTimer, &QTimer::timeout, this, &TEditorFolding::Rescan);
}

void TEditorFolding::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  if (enabled) {
    // Folding and word wrap exclude each other here; the form likewise refuses wrap while folding
    // is on.
    FEditor->setWrapMode(QsciScintilla::WrapNone);
    FEditor->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);
    Rescan();
    return;
  }
  FRescanTimer->stop();
  // Expand before the levels are cleared: without header lines Scintilla could no longer tell
  // which sections to open, and their lines would stay hidden.
  FEditor->SendScintilla(Sci::SCI_FOLDALL, static_cast<unsigned long>(Sci::SC_FOLDACTION_EXPAND));
  const long lines = FEditor->SendScintilla(Sci::SCI_GETLINECOUNT);
  for (long line = 0; line < lines; ++line) {
    FEditor->SendScintilla(Sci::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line),
                           static_cast<long>(Sci::SC_FOLDLEVELBASE));
  }
  FEditor->setFolding(QsciScintilla::NoFoldStyle, kFoldMargin);
}

void TEditorFolding::TextChanged() {
  if (FEnabled) FRescanTimer->start();
}

void TEditorFolding::Rescan() {
  // A direct call makes a pending timed scan needless.
  FRescanTimer->stop();
  if (!FEnabled) return;
  const int lineCount = static_cast<int>(FEditor->SendScintilla(Sci::SCI_GETLINECOUNT));
  std::vector<THeaderItem> headings;
  if (FScan) {
    try {
      const auto* bytes = reinterpret_cast<const char*>(FEditor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
      const auto length = static_cast<std::size_t>(FEditor->SendScintilla(Sci::SCI_GETLENGTH));
      // The pointer is into Scintilla's own buffer and holds only until the text changes, hence
      // the copy.
      headings = FScan(bytes ? std::string(bytes, length) : std::string());
    } catch (const std::exception&) {
      // A text the converter cannot read simply has no sections.
      headings.clear();
    }
  }
  const std::vector<TFoldLine> lines = ComputeFoldLines(headings, lineCount);
  for (int line = 0; line < lineCount; ++line) {
    const TFoldLine& fold = lines[static_cast<std::size_t>(line)];
    // With the base at 0x400 and the header flag at 0x2000, a header of depth 1 gets 0x2401 and a
    // plain line of depth 1 gets 0x401.
    const long level = (Sci::SC_FOLDLEVELBASE + fold.Depth) | (fold.Header ? Sci::SC_FOLDLEVELHEADERFLAG : 0);
    if (FEditor->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level) {
      FEditor->SendScintilla(Sci::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
    }
  }
}

long TEditorFolding::NearestHeadingLine() const {
  int line = 0;
  int index = 0;
  FEditor->getCursorPosition(&line, &index);
  const long level = FEditor->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
  if (level & Sci::SC_FOLDLEVELHEADERFLAG) return line;
  // Scintilla answers -1 for a line under no heading, which the callers take as nothing to do.
  return FEditor->SendScintilla(Sci::SCI_GETFOLDPARENT, static_cast<unsigned long>(line));
}

void TEditorFolding::FoldNearest() {
  if (!FEnabled) return;
  Rescan();
  const long header = NearestHeadingLine();
  if (header < 0) return;
  FEditor->SendScintilla(Sci::SCI_FOLDLINE, static_cast<unsigned long>(header),
                         static_cast<long>(Sci::SC_FOLDACTION_CONTRACT));
  // The caret may have stood in the text just hidden, so it goes to the heading, which stays
  // visible.
  FEditor->setCursorPosition(static_cast<int>(header), 0);
}

void TEditorFolding::UnfoldNearest() {
  if (!FEnabled) return;
  Rescan();
  const long header = NearestHeadingLine();
  if (header < 0) return;
  FEditor->SendScintilla(Sci::SCI_FOLDLINE, static_cast<unsigned long>(header),
                         static_cast<long>(Sci::SC_FOLDACTION_EXPAND));
}

void TEditorFolding::FoldAll() {
  if (!FEnabled) return;
  Rescan();
  FEditor->SendScintilla(Sci::SCI_FOLDALL, static_cast<unsigned long>(Sci::SC_FOLDACTION_CONTRACT));
}

void TEditorFolding::UnfoldAll() {
  if (!FEnabled) return;
  FEditor->SendScintilla(Sci::SCI_FOLDALL, static_cast<unsigned long>(Sci::SC_FOLDACTION_EXPAND));
}

}  // namespace brisko
