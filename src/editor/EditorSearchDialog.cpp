#include "editor/EditorSearchDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/Captions.h"

namespace brisko {

TEditorSearchDialog::TEditorSearchDialog(QWidget* owner, const char* area) : QDialog(owner), FArea(area) {
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(false);
  setWindowTitle(AreaCaption(".Title"));
  FFindLabel = new QLabel(AreaCaption(".Item.FindWhat"));
  edtFind = new QLineEdit;
  edtFind->setObjectName(QStringLiteral("edtFind"));
  edtFind->setMinimumWidth(260);
  FFindLabel->setBuddy(edtFind);
  auto box = [this](const char* name, const char* item) {
    auto* created = new QCheckBox(AreaCaption(item));
    created->setObjectName(QString::fromLatin1(name));
    return created;
  };
  ckbMatchWholeWord = box("ckbMatchWholeWord", ".Item.WhileWord");
  ckbMatchCase = box("ckbMatchCase", ".Item.MatchCase");
  ckbRegularExpression = box("ckbRegularExpression", ".Item.RegularExpression");
  // Whole word means nothing to a regular expression; its tick is kept all the same.
  connect(ckbRegularExpression, &QCheckBox::toggled, ckbMatchWholeWord,
          [this](bool on) { ckbMatchWholeWord->setEnabled(!on); });
}

QString TEditorSearchDialog::AreaCaption(const char* item) const { return Q(GetCaption(FArea + item)); }

void TEditorSearchDialog::SetSharedCaptions() {
  auto apply = [this](const char* item, const QString& current) {
    return brisko::Caption((FArea + item).c_str(), current);
  };
  setWindowTitle(apply(".Title", windowTitle()));
  FFindLabel->setText(apply(".Item.FindWhat", FFindLabel->text()));
  ckbMatchWholeWord->setText(apply(".Item.WhileWord", ckbMatchWholeWord->text()));
  ckbMatchCase->setText(apply(".Item.MatchCase", ckbMatchCase->text()));
  ckbRegularExpression->setText(apply(".Item.RegularExpression", ckbRegularExpression->text()));
}

void TEditorSearchDialog::ShowDialog() {
  if (!FPlaced) {
    adjustSize();
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
      move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FPlaced = true;
  }
  show();
  raise();
  activateWindow();
  edtFind->setFocus();
  edtFind->selectAll();
}

void TEditorSearchDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  emit closed();
}

}  // namespace brisko
