#include "ui/dialogs/FileExporterForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "io/FileExporter.h"
#include "io/IoMessages.h"
#include "io/peers/MarkdownFolderExporter.h"
#include "language/Caption.h"
#include "storage/Document.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/ExportExtensionForm.h"
#include "ui/dialogs/IoProgressDialog.h"
#include "wiki/WikiSession.h"

namespace brisko {

TfrmFileExporter::TfrmFileExporter(TWikiSession& session, TExportResources resources, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FResources(std::move(resources)),
      FFolder(new QLineEdit),
      FSelectFolder(new QPushButton(Caption(captions::ExportFileButtonSelectFolder))),
      FFormatText(new QRadioButton(Caption(captions::ExportFileItemFormatText))),
      FFormatHtml(new QRadioButton(Caption(captions::ExportFileItemFormatHtml))),
      FFormatMarkdownFolder(new QRadioButton(Caption(captions::ExportFileItemFormatMarkdownFolder))),
      FExtension(new QPushButton(Caption(captions::ExportFileButtonExtension))),
      FCopyFolder(new QCheckBox(Caption(captions::ExportFileItemCopyFolder))),
      FPageLink(new QCheckBox(Caption(captions::ExportFileItemPageLink))),
      FAllPages(new QRadioButton(Caption(captions::ExportFileItemExportAllPages))),
      FSpecifiedPages(new QRadioButton(Caption(captions::ExportFileItemExportSpecifiedPages))),
      FPages(new QListWidget),
      FExport(new QPushButton(Caption(captions::ExportFileButtonExport))),
      FClose(new QPushButton(Caption(captions::ExportFileButtonClose))) {
  setObjectName(QStringLiteral("frmFileExporter"));
  setWindowTitle(Caption(captions::ExportFileTitle));
  FFolder->setObjectName(QStringLiteral("edtDestinationFolder"));
  FPages->setObjectName(QStringLiteral("lsbSpecifiedFiles"));
  FPages->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* formats = new QButtonGroup(this);
  formats->addButton(FFormatText);
  formats->addButton(FFormatHtml);
  formats->addButton(FFormatMarkdownFolder);
  auto* targets = new QButtonGroup(this);
  targets->addButton(FAllPages);
  targets->addButton(FSpecifiedPages);
  FFormatText->setChecked(true);
  FAllPages->setChecked(true);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FFolder, 1);
  folderRow->addWidget(FSelectFolder);
  auto* formatBox = new QGridLayout;
  formatBox->addWidget(FFormatText, 0, 0);
  formatBox->addWidget(FExtension, 0, 1, Qt::AlignLeft);
  formatBox->addWidget(FFormatHtml, 1, 0);
  formatBox->addWidget(FCopyFolder, 2, 0, 1, 2);
  formatBox->addWidget(FPageLink, 3, 0, 1, 2);
  formatBox->addWidget(FFormatMarkdownFolder, 4, 0, 1, 2);
  formatBox->setColumnStretch(1, 1);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FExport, QDialogButtonBox::ActionRole);
  buttons->addButton(FClose, QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Caption(captions::ExportFileItemFolder)));
  layout->addLayout(folderRow);
  layout->addWidget(new QLabel(Caption(captions::ExportFileItemFormat)));
  layout->addLayout(formatBox);
  layout->addWidget(new QLabel(Caption(captions::ExportFileItemExportPages)));
  layout->addWidget(FAllPages);
  layout->addWidget(FSpecifiedPages);
  layout->addWidget(FPages, 1);
  layout->addWidget(buttons);
  resize(520, 520);
  UpdateEnabling();

  connect(FFormatText, &QRadioButton::toggled, this, &TfrmFileExporter::UpdateEnabling);
  connect(FFormatHtml, &QRadioButton::toggled, this, &TfrmFileExporter::UpdateEnabling);
  connect(FAllPages, &QRadioButton::toggled, this, &TfrmFileExporter::UpdateEnabling);
  connect(FSelectFolder, &QPushButton::clicked, this, &TfrmFileExporter::btnSelectFolderClick);
  connect(FExtension, &QPushButton::clicked, this, &TfrmFileExporter::btnExtensionClick);
  connect(FExport, &QPushButton::clicked, this, &TfrmFileExporter::btnExportClick);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFileExporter::~TfrmFileExporter() = default;

void TfrmFileExporter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Load();
}

void TfrmFileExporter::Load() {
  try {
    const TExportSettings settings = TExportSettings::Load(FSession);
    FFolder->setText(Q(settings.Folder));
    (settings.Target == TExportTarget::SelectedPages ? FSpecifiedPages : FAllPages)->setChecked(true);
    (settings.Format == TExportFormat::Html ? FFormatHtml : FFormatText)->setChecked(true);
    FCopyFolder->setChecked(settings.CopyFolder);
    FPageLink->setChecked(settings.EnablePageLink);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  UpdateEnabling();
  FPages->clear();
  for (const auto& page : FSession.Pages()) {
    auto* item = new QListWidgetItem(Q(page->Title()), FPages);
    if (page->Title() == FCurrentDocument) {
      item->setSelected(true);
      FPages->setCurrentItem(item);
    }
  }
}

void TfrmFileExporter::UpdateEnabling() {
  const bool html = FFormatHtml->isChecked();
  FCopyFolder->setEnabled(html);
  FPageLink->setEnabled(html);
  FExtension->setEnabled(FFormatText->isChecked());
  FPages->setEnabled(FSpecifiedPages->isChecked());
}

void TfrmFileExporter::btnSelectFolderClick() {
  const QString folder = FFolderChooser ? FFolderChooser(FFolder->text(), this)
                                        : QFileDialog::getExistingDirectory(this, QString(), FFolder->text());
  if (!folder.isEmpty()) FFolder->setText(folder);
}

void TfrmFileExporter::btnExtensionClick() {
  TExportSettings settings;
  try {
    settings = TExportSettings::Load(FSession);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    return;
  }
  TfrmExportExtension dialog(this);
  dialog.edtMarkdown()->setText(Q(settings.ExtensionMarkdown));
  dialog.edtPukiwiki()->setText(Q(settings.ExtensionPukiwiki));
  dialog.edtText()->setText(Q(settings.ExtensionText));
  emit extensionDialogShown(&dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  settings.ExtensionMarkdown = dialog.edtMarkdown()->text().toStdString();
  settings.ExtensionPukiwiki = dialog.edtPukiwiki()->text().toStdString();
  settings.ExtensionText = dialog.edtText()->text().toStdString();
  try {
    settings.StoreExtensions(FSession);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
}

std::vector<std::string> TfrmFileExporter::SelectedTitles() const {
  std::vector<std::string> titles;
  for (int row = 0; row < FPages->count(); ++row)
    if (FPages->item(row)->isSelected()) titles.push_back(FPages->item(row)->text().toStdString());
  return titles;
}

void TfrmFileExporter::btnExportClick() {
  if (FFormatMarkdownFolder->isChecked()) {
    ExportMarkdownFolder();
    return;
  }
  TExportRequest request;
  TExportResult result;
  try {
    request.Settings = TExportSettings::Load(FSession);
    request.Settings.Folder = FFolder->text().toStdString();
    request.Settings.Target =
        FSpecifiedPages->isChecked() ? TExportTarget::SelectedPages : TExportTarget::AllPages;
    request.Settings.Format = FFormatHtml->isChecked() ? TExportFormat::Html : TExportFormat::Text;
    request.Settings.CopyFolder = FCopyFolder->isChecked();
    request.Settings.EnablePageLink = FPageLink->isChecked();
    request.SelectedTitles = SelectedTitles();
    request.TemplateFolder = FResources.TemplateFolder;
    request.DesignsFolder = FResources.DesignsFolder;
    request.DesignName = FResources.DesignName;
    request.Language = GetCaption(captions::HTMLLanguage);
    // The page being edited goes out with its latest text; a folder the export refuses at
    // once leaves the editor alone.
    if (FWriteContent && !FFolder->text().isEmpty() && QFileInfo(FFolder->text()).isDir()) FWriteContent();
    TIoProgressDialog progress(windowTitle(), this);
    emit exportStarted(&progress);
    result = TFileExporter(FSession).Export(request, progress.Callback());
  } catch (const std::exception& e) {
    result.Status = TExportStatus::WriteError;
    result.Message = e.what();
  }
  QString text = Q(result.Message);
  for (const std::string& warning : result.Warnings) text += QStringLiteral("\r\n") + Q(warning);
  if (result.IsError()) {
    ShowErrorMessage(text, this);
    if (result.Status == TExportStatus::InputFolder || result.Status == TExportStatus::FolderNotFound)
      FFolder->setFocus();
  } else {
    ShowInfoMessage(text, this);
  }
  emit exportFinished(result.Status == TExportStatus::Exported);
}

// The choices of a Markdown folder are not stored: the stored format knows text and HTML only.
void TfrmFileExporter::ExportMarkdownFolder() {
  const QString folder = FFolder->text();
  const std::vector<std::string> titles =
      FSpecifiedPages->isChecked() ? SelectedTitles() : std::vector<std::string>();
  if (folder.isEmpty()) {
    ShowErrorMessage(Q(IoCaption(kInputExportFolder)), this);
    FFolder->setFocus();
    emit exportFinished(false);
    return;
  }
  if (FSpecifiedPages->isChecked() && titles.empty()) {
    // An empty list would mean every page to the exporter.
    ShowInfoMessage(Q(IoCaption(kExportNothingSelected)), this);
    emit exportFinished(false);
    return;
  }
  TMarkdownFolderResult result;
  try {
    if (FWriteContent && QFileInfo(folder).isDir()) FWriteContent();
    TIoProgressDialog progress(windowTitle(), this);
    emit exportStarted(&progress);
    result = TMarkdownFolderExporter(FSession).Export(folder.toStdString(), titles, progress.Callback());
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  if (result.Error) {
    ShowErrorMessage(Q(result.Message()), this);
    FFolder->setFocus();
  } else {
    ShowInfoMessage(Q(result.Message()), this);
  }
  emit exportFinished(!result.Error && !result.Cancelled);
}

}  // namespace brisko
