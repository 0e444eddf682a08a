/*
 * Lets macros work on a QsciScintilla widget in lines and UTF-16 columns, converting to and from
 * the widget's byte positions. During a macro run, edits pass through Change or an explicit undo
 * action, and StepDone counts each one that altered the text. FRunSteps must match the undo steps
 * the widget has gained since the run began, because EndMacroRun undoes exactly that many before
 * putting the result back as a single edit. The textChanged signal feeds FChanges, which tells
 * real changes from actions that did nothing.
 */
#include "macros/ui/ScintillaMacroEditor.h"

#include <Qsci/qsciscintilla.h>

#include "macros/EditorCommands.h"
#include "util/Unicode.h"

namespace brisko::macros {

namespace {

QString ToQString(std::string_view text) {
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every line break of a macro's text becomes the document's own (CR LF in the editor window).
QString WithDocumentBreaks(std::string_view text, const QsciScintilla* edit) {
  const char* eol = edit->eolMode() == QsciScintilla::EolWindows ? "\r\n"
                    : edit->eolMode() == QsciScintilla::EolMac   ? "\r"
                                                                 : "\n";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A CR LF pair is one break; without the skip it would yield two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += eol;
    } else {
      out += text[i];
    }
  }
  return ToQString(out);
}

}  // namespace

TScintillaMacroEditor::TScintillaMacroEditor(QsciScintilla* edit) : FEdit(edit) {
  // The lambda uses this object, which may go before the widget does, so the connection is kept
  // for the destructor to cut.
  FChangeWatch = QObject::connect(edit, &QsciScintilla::textChanged, edit, [this] { ++FChanges; });
}

TScintillaMacroEditor::~TScintillaMacroEditor() { QObject::disconnect(FChangeWatch); }

template <typename F>
void TScintillaMacroEditor::Change(F&& change) {
  // Three cases need no step of their own: outside a run nothing is counted, inside an open action
  // EndUndoAction counts the whole, and inside another Change the outer call does.
  if (!FInRun || FUndoDepth > 0 || FInChange) {
    change();
    return;
  }
  // Outside an open action each change is a step of its own, never merged with the next.
  const long before = FChanges;
  // Set while the change runs, so editor methods it calls in turn do not open and count further
  // steps.
  FInChange = true;
  FEdit->beginUndoAction();
  try {
    change();
  } catch (...) {
    // The action must be closed on an exception too, or later edits would keep joining it.
    FEdit->endUndoAction();
    FInChange = false;
    throw;
  }
  FEdit->endUndoAction();
  FInChange = false;
  // An action without edits leaves no undo step in Scintilla. Counting it would make EndMacroRun
  // undo a step from before the run.
  if (FChanges != before) StepDone();
}

void TScintillaMacroEditor::StepDone() {
  ++FRunSteps;
  // A new change discards the widget's redo history, so none of the run's undone steps can be
  // redone any more.
  FRunRedo = 0;
}

void TScintillaMacroEditor::BeginMacroRun() {
  FInRun = true;
  FRunSteps = 0;
  FRunRedo = 0;
}

void TScintillaMacroEditor::EndMacroRun() {
  FInRun = false;
  // With no step or just one, the undo history already has the wanted form.
  if (FRunSteps <= 1) return;
  // Scintilla cannot join finished undo actions, so the run is taken back step by step and
  // done again as one edit of the part that differs.
  const long anchor = FEdit->SendScintilla(QsciScintilla::SCI_GETANCHOR);
  const long caret = FEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Reads the raw document with its own line breaks, since the positions used below are byte
  // positions; Text() would give CR LF throughout. Scintilla also writes a closing null, for which
  // std::string has room behind its last character.
  auto bytes = [this] {
    const long length = FEdit->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    std::string text(static_cast<std::size_t>(length), '\0');
    if (length > 0) FEdit->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, 0L, length, text.data());
    return text;
  };
  const std::string finalText = bytes();
  for (int step = 0; step < FRunSteps; ++step) FEdit->undo();
  FRunSteps = 0;
  const std::string startText = bytes();
  // Finds the differing part from both ends. From "abcd" to "abXd" the prefix is 2 and the suffix
  // 1, so bytes 2 to 3 are replaced by "X".
  std::size_t prefix = 0;
  while (prefix < startText.size() && prefix < finalText.size() && startText[prefix] == finalText[prefix])
    ++prefix;
  std::size_t suffix = 0;
  // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix takes both characters,
  // the suffix stays 0 and one "a" is inserted at the end.
  while (suffix < startText.size() - prefix && suffix < finalText.size() - prefix &&
         startText[startText.size() - 1 - suffix] == finalText[finalText.size() - 1 - suffix]) {
    ++suffix;
  }
  // Never split a UTF-8 sequence: widen the differing part to whole characters.
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  // "é" (C3 A9) and "è" (C3 A8) share their first byte, so the prefix would stop inside the
  // character; it steps back until neither text continues a sequence there.
  while (prefix > 0 && ((prefix < startText.size() && continuation(startText[prefix])) ||
                        (prefix < finalText.size() && continuation(finalText[prefix])))) {
    --prefix;
  }
  // The same from the other side: characters with different lead bytes may share their last byte,
  // so the suffix shrinks until it begins with a whole character in both texts.
  while (suffix > 0 && ((continuation(startText[startText.size() - suffix])) ||
                        (continuation(finalText[finalText.size() - suffix])))) {
    --suffix;
  }
  const std::string middle = finalText.substr(prefix, finalText.size() - prefix - suffix);
  // The document holds startText at this point, so the target range is given in its offsets.
  FEdit->beginUndoAction();
  FEdit->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(prefix),
                       static_cast<long>(startText.size() - suffix));
  FEdit->SendScintilla(QsciScintilla::SCI_REPLACETARGET, middle.size(), middle.c_str());
  FEdit->endUndoAction();
  // The text is again byte for byte the final one, so the positions saved before the undoing still
  // fit.
  FEdit->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

// Joins with CR LF whatever breaks the document uses, so macros see one form.
std::string TScintillaMacroEditor::Text() const {
  std::string out;
  for (int l = 0; l < LineCount(); ++l) {
    if (l) out += "\r\n";
    out += Line(l);
  }
  return out;
}

void TScintillaMacroEditor::SetText(std::string_view text) {
  Change([&] {
    // Groups the removal and the insertion even outside a run, where Change opens no action.
    FEdit->beginUndoAction();
    FEdit->selectAll();
    FEdit->replaceSelectedText(WithDocumentBreaks(text, FEdit));
    FEdit->endUndoAction();
  });
  FEdit->SendScintilla(QsciScintilla::SCI_SETSEL, 0L, 0L);
}

int TScintillaMacroEditor::LineCount() const { return FEdit->lines(); }

// A line outside the document gives an empty string. The end position lies before the line break,
// so the break is not part of the result.
std::string TScintillaMacroEditor::Line(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  long start = FEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  long end = FEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  if (end > start) FEdit->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
  return bytes;
}

// Counts the UTF-16 units in the bytes between line start and position: 2 bytes into "éa" is
// column 1. A position inside the line break gives the line's end, as substr stops there.
TTextPos TScintillaMacroEditor::PosOf(long position) const {
  int line = static_cast<int>(FEdit->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  long start = FEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  std::string text = Line(line);
  std::size_t bytes = static_cast<std::size_t>(position - start);
  return {line, static_cast<int>(unicode::utf16Length(std::string_view(text).substr(0, bytes)))};
}

long TScintillaMacroEditor::PositionOf(TTextPos pos) const {
  // Clamped first, so the line lookups below get a line that exists.
  pos = ClampPos(*this, pos);
  long start =
      FEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(pos.Line));
  return start +
         static_cast<long>(unicode::byteOffsetOfUtf16(Line(pos.Line), static_cast<std::size_t>(pos.Column)));
}

TTextPos TScintillaMacroEditor::Caret() const {
  return PosOf(FEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}
TTextPos TScintillaMacroEditor::Anchor() const {
  return PosOf(FEdit->SendScintilla(QsciScintilla::SCI_GETANCHOR));
}

// SCI_SETSELECTION takes the caret before the anchor, the reverse of SCI_SETSEL, and does not
// scroll, hence the separate call to bring the caret into view.
void TScintillaMacroEditor::SetSelection(TTextPos anchor, TTextPos caret) {
  // One selection: what a macro sees and changes is always the main one.
  FEdit->SendScintilla(QsciScintilla::SCI_SETSELECTION, PositionOf(caret), PositionOf(anchor));
  FEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

// Built from Line() so that the breaks are CR LF. The first line starts at the selection's start
// column and the last stops at its end column; lines between are taken whole.
std::string TScintillaMacroEditor::SelectedText() const {
  TTextPos b = std::min(Anchor(), Caret()), e = std::max(Anchor(), Caret());
  std::string out;
  for (int l = b.Line; l <= e.Line; ++l) {
    std::string line = Line(l);
    std::size_t from = l == b.Line ? unicode::byteOffsetOfUtf16(line, static_cast<std::size_t>(b.Column)) : 0;
    std::size_t to =
        l == e.Line ? unicode::byteOffsetOfUtf16(line, static_cast<std::size_t>(e.Column)) : line.size();
    if (l > b.Line) out += "\r\n";
    out += line.substr(from, to - from);
  }
  return out;
}

void TScintillaMacroEditor::ReplaceSelection(std::string_view text) {
  Change([&] { FEdit->replaceSelectedText(WithDocumentBreaks(text, FEdit)); });
}

void TScintillaMacroEditor::BeginUndoAction() {
  // Remembered at the outermost level only, so that EndUndoAction can tell whether anything
  // changed in the whole nest.
  if (FUndoDepth == 0) FChangesAtOuterBegin = FChanges;
  FEdit->beginUndoAction();
  ++FUndoDepth;
}

bool TScintillaMacroEditor::EndUndoAction() {
  if (FUndoDepth == 0) return false;
  FEdit->endUndoAction();
  --FUndoDepth;
  // However many edits and nested actions it held, the action counts as one step once its
  // outermost level closes.
  if (FUndoDepth == 0 && FInRun && FChanges != FChangesAtOuterBegin) StepDone();
  return true;
}

void TScintillaMacroEditor::ExecuteCommand(int command) {
  using S = QsciScintilla;
  // Read before the command acts; the fold and bookmark commands below use it.
  int caretLine = Caret().Line;
  switch (command) {
    case ecUndo:
      if (!FInRun) {
        FEdit->undo();
      } else if (FRunSteps > 0 && FUndoDepth == 0) {
        // Only the run's own steps: the text before the run stays out of reach.
        FEdit->undo();
        --FRunSteps;
        ++FRunRedo;
      }
      return;
    // Mirrors undo. After 3 steps, two undos leave FRunSteps at 1 and FRunRedo at 2, and one redo
    // makes them 2 and 1. Inside an open action both commands do nothing during a run.
    case ecRedo:
      if (!FInRun) {
        FEdit->redo();
      } else if (FRunRedo > 0 && FUndoDepth == 0) {
        FEdit->redo();
        --FRunRedo;
        ++FRunSteps;
      }
      return;
    case ecCopy:
      FEdit->copy();
      return;
    case ecCut:
      Change([this] { FEdit->cut(); });
      return;
    case ecPaste:
      Change([this] { FEdit->paste(); });
      return;
    case ecScrollUp:
      FEdit->SendScintilla(S::SCI_LINESCROLLUP);
      return;
    case ecScrollDown:
      FEdit->SendScintilla(S::SCI_LINESCROLLDOWN);
      return;
    case ecScrollLeft:
      // SCI_LINESCROLL takes columns first, then lines.
      FEdit->SendScintilla(S::SCI_LINESCROLL, -1L, 0L);
      return;
    case ecScrollRight:
      FEdit->SendScintilla(S::SCI_LINESCROLL, 1L, 0L);
      return;
    case ecInsertMode:
      FEdit->setOverwriteMode(false);
      return;
    case ecOverwriteMode:
      FEdit->setOverwriteMode(true);
      return;
    case ecToggleMode:
      FEdit->setOverwriteMode(!FEdit->overwriteMode());
      return;
    case ecZoomIn:
      FEdit->zoomIn();
      return;
    case ecZoomOut:
      FEdit->zoomOut();
      return;
    case ecZoomReset:
      FEdit->zoomTo(0);
      return;
    case ecFoldAll:
      FEdit->SendScintilla(S::SCI_FOLDALL, static_cast<unsigned long>(S::SC_FOLDACTION_CONTRACT));
      return;
    case ecUnfoldAll:
      FEdit->SendScintilla(S::SCI_FOLDALL, static_cast<unsigned long>(S::SC_FOLDACTION_EXPAND));
      return;
    case ecFoldNearest:
    case ecUnfoldNearest: {
      // The caret's line may itself be a fold header; otherwise its parent is used, which is -1
      // when no fold encloses the line.
      long level = FEdit->SendScintilla(S::SCI_GETFOLDLEVEL, static_cast<unsigned long>(caretLine));
      long header = (level & S::SC_FOLDLEVELHEADERFLAG)
                        ? caretLine
                        : FEdit->SendScintilla(S::SCI_GETFOLDPARENT, static_cast<unsigned long>(caretLine));
      if (header >= 0) {
        FEdit->SendScintilla(S::SCI_FOLDLINE, static_cast<unsigned long>(header),
                             static_cast<long>(command == ecFoldNearest ? S::SC_FOLDACTION_CONTRACT
                                                                        : S::SC_FOLDACTION_EXPAND));
      }
      return;
    }
    default:
      break;
  }
  if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
    auto it = FMarkers.find(command - ecGotoMarker0);
    // An unset bookmark leaves the caret in place.
    if (it != FMarkers.end()) SetSelection({it->second, 0}, {it->second, 0});
  } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
    FMarkers[command - ecSetMarker0] = caretLine;
  } else {
    // One command is one step, however many edits it makes.
    Change([&] {
      // The command edits through this same object. The enclosing Change absorbs those nested
      // calls, and a command that alters nothing adds no step.
      RunTextCommand(*this, command);
    });  // the rest (focus, help, completion, fold levels) do nothing
  }
}

}  // namespace brisko::macros
