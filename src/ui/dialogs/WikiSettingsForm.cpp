#include "ui/dialogs/WikiSettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "ui/Captions.h"

namespace brisko {

namespace {

QRadioButton* Radio(const char* name, const char* key, const char* text, QButtonGroup* group) {
  auto* button = new QRadioButton(Caption(key, text));
  button->setObjectName(QString::fromLatin1(name));
  group->addButton(button);
  return button;
}

}  // namespace

TfrmWikiSettings::TfrmWikiSettings(TWikiSession& session, QWidget* parent)
    : QDialog(parent), FSession(session) {
  setObjectName(QStringLiteral("frmWikiSettings"));
  setWindowTitle(Caption("WikiSettings.Title", "Wikiの設定"));
  auto* header = new QButtonGroup(this);
  auto* footer = new QButtonGroup(this);
  auto* orientation = new QButtonGroup(this);
  FHeaderFooter =
      new QCheckBox(Caption("WikiSettings.Item.PrintHeaderFooter", "ヘッダーとフッターを出力する"));
  FHeaderFooter->setObjectName(QStringLiteral("ckbPDFPrintHeaderFooter"));
  FHeaderPageName = Radio("rdbHeaderPageName", "WikiSettings.Item.PageName", "ページ名", header);
  FHeaderString = Radio("rdbHeaderString", "WikiSettings.Item.String", "任意の文字列", header);
  FHeaderText = new QLineEdit;
  FHeaderText->setObjectName(QStringLiteral("edtHeaderString"));
  FFooterPageName = Radio("rdbFooterPageName", "WikiSettings.Item.PageName", "ページ名", footer);
  FFooterString = Radio("rdbFooterString", "WikiSettings.Item.String", "任意の文字列", footer);
  FFooterText = new QLineEdit;
  FFooterText->setObjectName(QStringLiteral("edtFooterString"));
  FPortrait = Radio("rdbPortrait", "WikiSettings.Item.Portrait", "縦", orientation);
  FLandscape = Radio("rdbLandscape", "WikiSettings.Item.Landscape", "横", orientation);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Caption("WikiSettings.List.SavePDF", "PDF出力")), 0, 0, 1, 3);
  layout->addWidget(FHeaderFooter, 1, 0, 1, 3);
  layout->addWidget(new QLabel(Caption("WikiSettings.Item.HeaderType", "ヘッダー文字列")), 2, 0);
  layout->addWidget(FHeaderPageName, 2, 1);
  layout->addWidget(FHeaderString, 2, 2);
  layout->addWidget(FHeaderText, 3, 1, 1, 2);
  layout->addWidget(new QLabel(Caption("WikiSettings.Item.FooterType", "フッター文字列")), 4, 0);
  layout->addWidget(FFooterPageName, 4, 1);
  layout->addWidget(FFooterString, 4, 2);
  layout->addWidget(FFooterText, 5, 1, 1, 2);
  layout->addWidget(new QLabel(Caption("WikiSettings.Item.Orientation", "向き")), 6, 0);
  layout->addWidget(FPortrait, 6, 1);
  layout->addWidget(FLandscape, 6, 2);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(Caption("WikiSettings.Button.OK", "OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Caption("WikiSettings.Button.Cancel", "キャンセル"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 7, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Header and footer choices mean nothing while neither is printed.
  const std::vector<QWidget*> marginFields = {FHeaderPageName, FHeaderString, FHeaderText,
                                              FFooterPageName, FFooterString, FFooterText};
  auto follow = [marginFields](bool printed) {
    for (QWidget* field : marginFields) field->setEnabled(printed);
  };
  connect(FHeaderFooter, &QCheckBox::toggled, this, follow);
  follow(FHeaderFooter->isChecked());
}

void TfrmWikiSettings::Load() {
  FLoaded = FSession.Preferences().Pdf();
  FHeaderFooter->setChecked(FLoaded.PrintHeaderFooter);
  (FLoaded.HeaderType != 0 ? FHeaderString : FHeaderPageName)->setChecked(true);
  FHeaderText->setText(QString::fromStdString(FLoaded.HeaderString));
  (FLoaded.FooterType != 0 ? FFooterString : FFooterPageName)->setChecked(true);
  FFooterText->setText(QString::fromStdString(FLoaded.FooterString));
  (FLoaded.Orientation != 0 ? FLandscape : FPortrait)->setChecked(true);
}

TPdfSettings TfrmWikiSettings::Shown() const {
  return {FHeaderFooter->isChecked(),        FHeaderPageName->isChecked() ? 0 : 1,
          FHeaderText->text().toStdString(), FFooterPageName->isChecked() ? 0 : 1,
          FFooterText->text().toStdString(), FPortrait->isChecked() ? 0 : 1};
}

void TfrmWikiSettings::Store() const { FSession.Preferences().Store(FLoaded, Shown()); }

}  // namespace brisko
