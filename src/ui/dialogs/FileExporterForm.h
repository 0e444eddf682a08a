#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace brisko {

class TIoProgressDialog;
class TWikiSession;
class TfrmExportExtension;

// Where the HTML of an export comes from: the main window's template and design.
struct TExportResources {
  std::filesystem::path TemplateFolder;
  std::filesystem::path DesignsFolder;
  std::string DesignName;
};

// Picks a folder starting at the given one; an empty text means the user cancelled.
using TExportFolderChooser = std::function<QString(const QString& start, QWidget* owner)>;

// The export dialog: writes pages of the open wiki as text or HTML files, or as a folder of
// Markdown notes, into a folder and stays open for the next export. Its text and HTML choices are
// kept in the wiki's settings.
class TfrmFileExporter : public QDialog {
  Q_OBJECT

 public:
  TfrmFileExporter(TWikiSession& session, TExportResources resources, QWidget* parent = nullptr);
  ~TfrmFileExporter() override;

  // The page selected in the list when the dialog shows.
  void SetCurrentDocument(const std::string& title) { FCurrentDocument = title; }
  // Saves the editor's text before the pages are written.
  void SetWriteContent(std::function<void()> writeContent) { FWriteContent = std::move(writeContent); }
  void SetFolderChooser(TExportFolderChooser chooser) { FFolderChooser = std::move(chooser); }
  // Fills the fields from the wiki's settings and the list from its pages (done on showing).
  void Load();

  QLineEdit* edtDestinationFolder() const { return FFolder; }
  QPushButton* btnSelectFolder() const { return FSelectFolder; }
  QRadioButton* rdbFormatText() const { return FFormatText; }
  QRadioButton* rdbFormatHtml() const { return FFormatHtml; }
  QRadioButton* rdbFormatMarkdownFolder() const { return FFormatMarkdownFolder; }
  QPushButton* btnExtension() const { return FExtension; }
  QCheckBox* ckbCopyFolder() const { return FCopyFolder; }
  QCheckBox* ckbPageLink() const { return FPageLink; }
  QRadioButton* rdbAllPages() const { return FAllPages; }
  QRadioButton* rdbSpecifiedPages() const { return FSpecifiedPages; }
  QListWidget* lsbSpecifiedFiles() const { return FPages; }
  QPushButton* btnExport() const { return FExport; }
  QPushButton* btnClose() const { return FClose; }

 signals:
  // A run is about to start; tests reach its progress window through this.
  void exportStarted(brisko::TIoProgressDialog* progress);
  // A run ended (whatever its outcome), after its message was shown.
  void exportFinished(bool ok);
  // The extension dialog is about to be shown modally.
  void extensionDialogShown(brisko::TfrmExportExtension* dialog);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateEnabling();
  void btnSelectFolderClick();
  void btnExtensionClick();
  void btnExportClick();
  void ExportMarkdownFolder();
  std::vector<std::string> SelectedTitles() const;

  TWikiSession& FSession;
  TExportResources FResources;
  std::string FCurrentDocument;
  std::function<void()> FWriteContent;
  TExportFolderChooser FFolderChooser;
  QLineEdit* FFolder;
  QPushButton* FSelectFolder;
  QRadioButton* FFormatText;
  QRadioButton* FFormatHtml;
  QRadioButton* FFormatMarkdownFolder;
  QPushButton* FExtension;
  QCheckBox* FCopyFolder;
  QCheckBox* FPageLink;
  QRadioButton* FAllPages;
  QRadioButton* FSpecifiedPages;
  QListWidget* FPages;
  QPushButton* FExport;
  QPushButton* FClose;
};

}  // namespace brisko
