#pragma once

#include <QDialog>
#include <string>

#include "wiki/WikiSession.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace brisko {

// The open wiki's settings for saving pages as PDF: header and footer, orientation.
class TfrmWikiSettings : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmWikiSettings(TWikiSession& session, QWidget* parent = nullptr);

  // Fills the controls from the open wiki's settings.
  void Load();
  // Writes back, through the session, only the settings whose value differs from the one loaded.
  void Store() const;

  QCheckBox* ckbPDFPrintHeaderFooter() const { return FHeaderFooter; }
  QRadioButton* rdbHeaderPageName() const { return FHeaderPageName; }
  QRadioButton* rdbHeaderString() const { return FHeaderString; }
  QLineEdit* edtHeaderString() const { return FHeaderText; }
  QRadioButton* rdbFooterPageName() const { return FFooterPageName; }
  QRadioButton* rdbFooterString() const { return FFooterString; }
  QLineEdit* edtFooterString() const { return FFooterText; }
  QRadioButton* rdbPortrait() const { return FPortrait; }
  QRadioButton* rdbLandscape() const { return FLandscape; }

 private:
  TPdfSettings Shown() const;

  TWikiSession& FSession;
  TPdfSettings FLoaded;
  QCheckBox* FHeaderFooter;
  QRadioButton* FHeaderPageName;
  QRadioButton* FHeaderString;
  QLineEdit* FHeaderText;
  QRadioButton* FFooterPageName;
  QRadioButton* FFooterString;
  QLineEdit* FFooterText;
  QRadioButton* FPortrait;
  QRadioButton* FLandscape;
};

}  // namespace brisko
