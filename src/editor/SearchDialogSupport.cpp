/*
 * Offers stateless helpers that prepare a search dialog from outside: its window flags, its place
 * over the owner and the tie between two option boxes.
 */
#include "editor/SearchDialogSupport.h"

#include <QCheckBox>
#include <QDialog>

namespace brisko {

void LinkWholeWordToRegularExpression(QCheckBox* wholeWord, QCheckBox* regularExpression) {
  // With `wholeWord` as context, the connection ends when that box is destroyed, so the captured
  // pointer is not used afterwards.
  QObject::connect(regularExpression, &QCheckBox::toggled, wholeWord, [wholeWord](bool on) { wholeWord->setEnabled(!on); });
  // toggled reports changes only, so a box that is already ticked has to be applied here.
  wholeWord->setEnabled(!regularExpression->isChecked());
}

void CentreOnOwner(QDialog* dialog) {
  const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  // Sizing comes first because the centring below uses the new width and height.
  dialog->adjustSize();
  if (!owner) return;
  const QRect frame = owner->frameGeometry();
  dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// Call before showing: setWindowFlags hides a window that is already visible.
void MakeStayOnTopDialog(QDialog* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint);
  dialog->setModal(false);
}

}  // namespace brisko
