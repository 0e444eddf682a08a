#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>

#include "storage/Notation.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace brisko {

class TIoProgressDialog;
class TWikiSession;

// Picks the files to import; an empty list means the user cancelled.
using TImportFileChooser = std::function<QStringList(QWidget* owner)>;

// The import dialog: each chosen file becomes a page of the open wiki, written one by one.
class TfrmFileImporter : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFileImporter(TWikiSession& session, QWidget* parent = nullptr);
  ~TfrmFileImporter() override;

  void SetCurrentPage(const std::string& title) { FCurrentPage = title; }
  void SetNotation(TNotation notation);
  TNotation Notation() const;
  // 0 overwrite, 1 skip, 2 another name; any other value checks overwrite.
  void SetPageExists(int value);
  int GetPageExists() const;
  bool Imported() const { return FImported; }
  bool UpdatedCurrentPage() const { return FUpdatedCurrentPage; }
  // Replaces the file dialog (tests choose the files themselves).
  void SetFileChooser(TImportFileChooser chooser) { FChooser = std::move(chooser); }
  // Fills the list as a confirmed file dialog does.
  void SetSelectedFiles(const QStringList& paths);

  QComboBox* cmbNotation() const { return FNotation; }
  QRadioButton* rdbPageOverride() const { return FOverride; }
  QRadioButton* rdbPageSkip() const { return FSkip; }
  QRadioButton* rdbPageRename() const { return FRename; }
  QListWidget* lsbSelectedFiles() const { return FFiles; }
  QPushButton* btnSelectFile() const { return FSelectFile; }
  QPushButton* btnImport() const { return FImport; }
  QPushButton* btnClose() const { return FClose; }

 signals:
  // A run is about to start; tests reach its progress window through this.
  void importStarted(brisko::TIoProgressDialog* progress);

 private:
  void btnSelectFileClick();
  void btnImportClick();
  QStringList ChooseFiles();

  TWikiSession& FSession;
  std::string FCurrentPage;
  bool FImported = false;
  bool FUpdatedCurrentPage = false;
  TImportFileChooser FChooser;
  QComboBox* FNotation;
  QRadioButton* FOverride;
  QRadioButton* FSkip;
  QRadioButton* FRename;
  QListWidget* FFiles;
  QPushButton* FSelectFile;
  QPushButton* FImport;
  QPushButton* FClose;
};

}  // namespace brisko
