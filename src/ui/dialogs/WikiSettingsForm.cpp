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

QRadioButton* Radio(const char* name, const TCaptionKey& caption, QButtonGroup* group) {
  auto* button = new QRadioButton(Caption(caption));
  button->setObjectName(QString::fromLatin1(name));
  group->addButton(button);
  return button;
}

}  // namespace

TfrmWikiSettings::TfrmWikiSettings(TWikiSession& session, QWidget* parent)
    : QDialog(parent), FSession(session) {
  setObjectName(QStringLiteral("frmWikiSettings"));
  setWindowTitle(Caption(captions::WikiSettingsTitle));
  auto* header = new QButtonGroup(this);
  auto* footer = new QButtonGroup(this);
  auto* orientation = new QButtonGroup(this);
  FHeaderFooter = new QCheckBox(Caption(captions::WikiSettingsItemPrintHeaderFooter));
  FHeaderFooter->setObjectName(QStringLiteral("ckbPDFPrintHeaderFooter"));
  FHeaderPageName = Radio("rdbHeaderPageName", captions::WikiSettingsItemPageName, header);
  FHeaderString = Radio("rdbHeaderString", captions::WikiSettingsItemString, header);
  FHeaderText = new QLineEdit;
  FHeaderText->setObjectName(QStringLiteral("edtHeaderString"));
  FFooterPageName = Radio("rdbFooterPageName", captions::WikiSettingsItemPageName, footer);
  FFooterString = Radio("rdbFooterString", captions::WikiSettingsItemString, footer);
  FFooterText = new QLineEdit;
  FFooterText->setObjectName(QStringLiteral("edtFooterString"));
  FPortrait = Radio("rdbPortrait", captions::WikiSettingsItemPortrait, orientation);
  FLandscape = Radio("rdbLandscape", captions::WikiSettingsItemLandscape, orientation);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Caption(captions::WikiSettingsListSavePDF)), 0, 0, 1, 3);
  layout->addWidget(FHeaderFooter, 1, 0, 1, 3);
  layout->addWidget(new QLabel(Caption(captions::WikiSettingsItemHeaderType)), 2, 0);
  layout->addWidget(FHeaderPageName, 2, 1);
  layout->addWidget(FHeaderString, 2, 2);
  layout->addWidget(FHeaderText, 3, 1, 1, 2);
  layout->addWidget(new QLabel(Caption(captions::WikiSettingsItemFooterType)), 4, 0);
  layout->addWidget(FFooterPageName, 4, 1);
  layout->addWidget(FFooterString, 4, 2);
  layout->addWidget(FFooterText, 5, 1, 1, 2);
  layout->addWidget(new QLabel(Caption(captions::WikiSettingsItemOrientation)), 6, 0);
  layout->addWidget(FPortrait, 6, 1);
  layout->addWidget(FLandscape, 6, 2);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(Caption(captions::WikiSettingsButtonOK), QDialogButtonBox::AcceptRole);
  buttons->addButton(Caption(captions::WikiSettingsButtonCancel), QDialogButtonBox::RejectRole);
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
