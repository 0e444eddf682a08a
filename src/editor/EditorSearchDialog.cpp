#include "editor/EditorSearchDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/Captions.h"

namespace brisko {

TEditorSearchDialog::TEditorSearchDialog(QWidget* owner, const char* area, const char* title)
    : QDialog(owner), FArea(area) {
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(false);
  setWindowTitle(AreaCaption(".Title", title));
  FFindLabel = new QLabel(AreaCaption(".Item.FindWhat", "検索する文字列(&N)"));
  edtFind = new QLineEdit;
  edtFind->setObjectName(QStringLiteral("edtFind"));
  edtFind->setMinimumWidth(260);
  FFindLabel->setBuddy(edtFind);
  auto box = [this](const char* name, const char* item, const char* caption) {
    auto* created = new QCheckBox(AreaCaption(item, caption));
    created->setObjectName(QString::fromLatin1(name));
    return created;
  };
  ckbMatchWholeWord = box("ckbMatchWholeWord", ".Item.WhileWord", "単語単位で探す(&W)");
  ckbMatchCase = box("ckbMatchCase", ".Item.MatchCase", "大文字と小文字を区別する(&C)");
  ckbRegularExpression = box("ckbRegularExpression", ".Item.RegularExpression", "正規表現(&R)");
  // Whole word means nothing to a regular expression; its tick is kept all the same.
  connect(ckbRegularExpression, &QCheckBox::toggled, ckbMatchWholeWord,
          [this](bool on) { ckbMatchWholeWord->setEnabled(!on); });
}

QString TEditorSearchDialog::AreaCaption(const char* item, const char* builtIn) const {
  return brisko::Caption((FArea + item).c_str(), QString::fromUtf8(builtIn));
}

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
