#include "ui/dialogs/FileImporterForm.h"

#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "io/FileImporter.h"
#include "language/Language.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/IoProgressDialog.h"
#include "wiki/WikiSession.h"

namespace brisko {

TfrmFileImporter::TfrmFileImporter(TWikiSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FNotation(new QComboBox),
      FOverride(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageOverride))),
      FSkip(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageSkip))),
      FRename(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageNewPage))),
      FFiles(new QListWidget),
      FSelectFile(new QPushButton(Caption(captions::ImportFileButtonSelectFile))),
      FImport(new QPushButton(Caption(captions::ImportFileButtonImport))),
      FClose(new QPushButton(Caption(captions::ImportFileButtonClose))) {
  setObjectName(QStringLiteral("frmFileImporter"));
  setWindowTitle(Caption(captions::ImportFileTitle));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  FNotation->setObjectName(QStringLiteral("cmbNotation"));
  // Item data is the notation's stored value, so the items can be renamed or reordered freely.
  FNotation->addItem(Caption(captions::NotationMarkdown), static_cast<int>(TNotation::Markdown));
  FNotation->addItem(Caption(captions::NotationPukiwiki), static_cast<int>(TNotation::Pukiwiki));
  FNotation->addItem(Caption(captions::NotationText), static_cast<int>(TNotation::Text));
  FOverride->setChecked(true);
  FFiles->setObjectName(QStringLiteral("lsbSelectedFiles"));
  FFiles->setSelectionMode(QAbstractItemView::NoSelection);
  FImport->setEnabled(false);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(Caption(captions::ImportFileItemNotation)), 0, 0);
  form->addWidget(FNotation, 0, 1, Qt::AlignLeft);
  auto* rules = new QVBoxLayout;
  rules->addWidget(new QLabel(Caption(captions::ImportFileItemCaseExistsPage)));
  rules->addWidget(FOverride);
  rules->addWidget(FSkip);
  rules->addWidget(FRename);
  auto* filesHeader = new QHBoxLayout;
  filesHeader->addWidget(new QLabel(Caption(captions::ImportFileItemImportFiles)));
  filesHeader->addStretch();
  filesHeader->addWidget(FSelectFile);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FImport, QDialogButtonBox::ActionRole);
  buttons->addButton(FClose, QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(rules);
  layout->addLayout(filesHeader);
  layout->addWidget(FFiles, 1);
  layout->addWidget(buttons);
  resize(560, 420);

  connect(FSelectFile, &QPushButton::clicked, this, &TfrmFileImporter::btnSelectFileClick);
  connect(FImport, &QPushButton::clicked, this, &TfrmFileImporter::btnImportClick);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFileImporter::~TfrmFileImporter() = default;

void TfrmFileImporter::SetNotation(TNotation notation) {
  const int index = FNotation->findData(static_cast<int>(notation));
  if (index >= 0) FNotation->setCurrentIndex(index);
}

TNotation TfrmFileImporter::Notation() const { return NotationFromOrdinal(FNotation->currentData().toInt()); }

void TfrmFileImporter::SetPageExists(int value) {
  (value == 1 ? FSkip : value == 2 ? FRename : FOverride)->setChecked(true);
}

int TfrmFileImporter::GetPageExists() const { return FSkip->isChecked() ? 1 : FRename->isChecked() ? 2 : 0; }

QStringList TfrmFileImporter::ChooseFiles() {
  if (FChooser) return FChooser(this);
  QFileDialog dialog(this, Caption(captions::ImportFileDialogImportFilesTitle));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilter(Q(FileFilterForDialog(GetCaption(captions::ImportFileDialogImportFilesFilter))));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

void TfrmFileImporter::btnSelectFileClick() {
  const QStringList paths = ChooseFiles();
  if (!paths.isEmpty()) SetSelectedFiles(paths);
}

void TfrmFileImporter::SetSelectedFiles(const QStringList& paths) {
  // The order the pages are written in: case-insensitive, by the user's locale.
  QStringList sorted = paths;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  FFiles->clear();
  FFiles->addItems(sorted);
  FImport->setEnabled(FFiles->count() > 0);
}

void TfrmFileImporter::btnImportClick() {
  TImportOptions options;
  options.Notation = Notation();
  options.Exists = PageExistsFromInt(GetPageExists());
  options.CurrentPage = FCurrentPage;
  std::vector<TImportFile> files;
  for (int row = 0; row < FFiles->count(); ++row) {
    const std::string path = FFiles->item(row)->text().toStdString();
    files.push_back({path, TFileImporter::TitleOf(path)});
  }
  TImportResult result;
  {
    TIoProgressDialog progress(windowTitle(), this);
    emit importStarted(&progress);
    try {
      result = TFileImporter(FSession).Import(files, options, progress.Callback());
    } catch (const std::exception& e) {
      result.Error = e.what();
    }
  }
  FImported = FImported || result.Imported;
  FUpdatedCurrentPage = FUpdatedCurrentPage || result.UpdatedCurrentPage;
  QString text = Q(result.Message());
  for (const std::string& note : result.Notes) text += QStringLiteral("\r\n") + Q(note);
  if (result.Error) {
    // The pages before the failing file stay; the user may fix the file and run again.
    ShowErrorMessage(text, this);
    return;
  }
  ShowInfoMessage(text, this);
  accept();
}

}  // namespace brisko
