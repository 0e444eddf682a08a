#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "io/peers/PeerFormats.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace brisko {

class TIoProgressDialog;
class TWikiSession;

// Picks a folder (or with `folder` false a file); empty when the user cancelled.
using TPeerSourceChooser = std::function<QString(QWidget* owner, bool folder)>;

// Imports another program's notes: the format is read from the chosen folder or file and shown
// before the import, the report after it.
class TfrmPeerImporter : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPeerImporter(TWikiSession& session, QWidget* parent = nullptr);
  ~TfrmPeerImporter() override;

  // A page was written: the window reloads its pages.
  bool Imported() const { return FImported; }
  void SetSourceChooser(TPeerSourceChooser chooser) { FChooser = std::move(chooser); }
  void SetSource(const QString& path);
  TPeerFormat Format() const { return FFormat; }

  QLineEdit* edtSource() const { return FSource; }
  QLabel* lblFormat() const { return FFormatLabel; }
  QPushButton* btnFolder() const { return FChooseFolder; }
  QPushButton* btnFile() const { return FChooseFile; }
  QRadioButton* rdbPageOverride() const { return FOverride; }
  QRadioButton* rdbPageSkip() const { return FSkip; }
  QRadioButton* rdbPageRename() const { return FRename; }
  QPushButton* btnImport() const { return FImport; }
  QPushButton* btnClose() const { return FClose; }
  QPlainTextEdit* memReport() const { return FReport; }

 signals:
  // A run is about to start; tests reach its progress window through this.
  void importStarted(brisko::TIoProgressDialog* progress);
  // The run ended and its report is shown.
  void importFinished();

 private:
  void Choose(bool folder);
  void Detect();
  void btnImportClick();

  TWikiSession& FSession;
  TPeerFormat FFormat = TPeerFormat::None;
  bool FImported = false;
  TPeerSourceChooser FChooser;
  QLineEdit* FSource;
  QPushButton* FChooseFolder;
  QPushButton* FChooseFile;
  QLabel* FFormatLabel;
  QRadioButton* FOverride;
  QRadioButton* FSkip;
  QRadioButton* FRename;
  QPlainTextEdit* FReport;
  QPushButton* FImport;
  QPushButton* FClose;
};

}  // namespace brisko
