#pragma once

class QCheckBox;
class QDialog;
class QWidget;

namespace brisko {

// Whole word has no meaning for regular expressions: its box is disabled while the
// regular-expression box is ticked (its tick is kept).
void LinkWholeWordToRegularExpression(QCheckBox* wholeWord, QCheckBox* regularExpression);

// Places a dialog at the centre of its owner window.
void CentreOnOwner(QDialog* dialog);

// Flags of the non-modal search dialogs: a tool window above the others with a close box.
void MakeStayOnTopDialog(QDialog* dialog);

}  // namespace brisko
