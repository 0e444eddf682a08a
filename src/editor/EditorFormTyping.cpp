// Typing in the editor window: closing brackets and quotes, and the clipboard that copies
// the caret's line when nothing is selected.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QClipboard>

#include "editor/EditorAttachments.h"
#include "editor/EditorForm.h"

namespace brisko {

namespace {

using Sci = QsciScintillaBase;

bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_';
}

}  // namespace

void TfrmEditor::CharAdded(int character) {
  if (FSettingContent || FEdit->isReadOnly()) return;
  const bool bracket = character == '(' || character == '[' || character == '{';
  const bool closer = character == ')' || character == ']' || character == '}';
  const bool quote = character == '"' || character == '\'';
  if (!((bracket || closer) && FCompleteBrackets) && !(quote && FCompleteQuotes)) return;
  const long caret = FEdit->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const char next =
      static_cast<char>(FEdit->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(caret)));
  const char before =
      caret >= 2
          ? static_cast<char>(FEdit->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(caret - 2)))
          : '\0';
  // Typing the closing character that is already there steps over it.
  if ((closer || quote) && next == static_cast<char>(character)) {
    FEdit->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(caret), 1L);
    return;
  }
  if (closer || IsWordByte(next)) return;
  // An apostrophe inside a word ("don't") is no opening quote.
  if (quote && IsWordByte(before)) return;
  const char pair[2] = {character == '('   ? ')'
                        : character == '[' ? ']'
                        : character == '{' ? '}'
                                           : static_cast<char>(character),
                        '\0'};
  FEdit->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), pair);
}

void TfrmEditor::CopyToClipboard() {
  const bool empty = !FEdit->hasSelectedText();
  if (empty) {
    QString line = FEdit->text(CaretLine() - 1);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QApplication::clipboard()->setText(line);
  } else {
    FEdit->copy();
  }
  FIsEmptyCopy = empty;
  FClipText = QApplication::clipboard()->text();
}

void TfrmEditor::EnableAttachments(TWikiSession& session) {
  if (!FAttachments) FAttachments = new TEditorAttachments(FEdit, session, this);
  UpdatePasteAction();
}

void TfrmEditor::PasteFromClipboard() {
  if (FAttachments && FAttachments->Paste(QApplication::clipboard()->mimeData())) return;
  if (!FEdit->hasSelectedText() && FIsEmptyCopy && QApplication::clipboard()->text() == FClipText) {
    FEdit->setCursorPosition(CaretLine() - 1, 0);
  }
  FEdit->paste();
}

}  // namespace brisko
