#include "ui/dialogs/PeerImporterForm.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/Captions.h"
#include "ui/dialogs/IoProgressDialog.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

QString FormatName(TPeerFormat format) {
  switch (format) {
    case TPeerFormat::Vault:
      return Caption(captions::ImportPeerFormatVault);
    case TPeerFormat::Zim:
      return Caption(captions::ImportPeerFormatZim);
    case TPeerFormat::Joplin:
      return Caption(captions::ImportPeerFormatJoplin);
    case TPeerFormat::DokuWiki:
      return Caption(captions::ImportPeerFormatDokuWiki);
    case TPeerFormat::CherryTree:
      return Caption(captions::ImportPeerFormatCherryTree);
    case TPeerFormat::None:
      break;
  }
  return Caption(captions::ImportPeerFormatNone);
}

}  // namespace

TfrmPeerImporter::TfrmPeerImporter(TWikiSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FSource(new QLineEdit),
      FChooseFolder(new QPushButton(Caption(captions::ImportPeerButtonFolder))),
      FChooseFile(new QPushButton(Caption(captions::ImportPeerButtonFile))),
      FFormatLabel(new QLabel),
      FOverride(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageOverride))),
      FSkip(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageSkip))),
      FRename(new QRadioButton(Caption(captions::ImportFileItemCaseExistsPageNewPage))),
      FReport(new QPlainTextEdit),
      FImport(new QPushButton(Caption(captions::ImportFileButtonImport))),
      FClose(new QPushButton(Caption(captions::ImportFileButtonClose))) {
  setObjectName(QStringLiteral("frmPeerImporter"));
  setWindowTitle(Caption(captions::ImportPeerTitle));
  FSource->setObjectName(QStringLiteral("edtSource"));
  FFormatLabel->setObjectName(QStringLiteral("lblFormat"));
  FReport->setObjectName(QStringLiteral("memReport"));
  FReport->setReadOnly(true);
  FReport->setPlaceholderText(Caption(captions::ImportPeerItemReport));
  FOverride->setChecked(true);
  FImport->setEnabled(false);

  auto* source = new QHBoxLayout;
  source->addWidget(FSource, 1);
  source->addWidget(FChooseFolder);
  source->addWidget(FChooseFile);
  auto* rules = new QVBoxLayout;
  rules->addWidget(new QLabel(Caption(captions::ImportFileItemCaseExistsPage)));
  rules->addWidget(FOverride);
  rules->addWidget(FSkip);
  rules->addWidget(FRename);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FImport, QDialogButtonBox::ActionRole);
  buttons->addButton(FClose, QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Caption(captions::ImportPeerItemSource)));
  layout->addLayout(source);
  layout->addWidget(FFormatLabel);
  layout->addLayout(rules);
  layout->addWidget(FReport, 1);
  layout->addWidget(buttons);
  resize(600, 440);
  Detect();

  connect(FSource, &QLineEdit::textChanged, this, &TfrmPeerImporter::Detect);
  connect(FChooseFolder, &QPushButton::clicked, this, [this] { Choose(true); });
  connect(FChooseFile, &QPushButton::clicked, this, [this] { Choose(false); });
  connect(FImport, &QPushButton::clicked, this, &TfrmPeerImporter::btnImportClick);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPeerImporter::~TfrmPeerImporter() = default;

void TfrmPeerImporter::SetSource(const QString& path) { FSource->setText(path); }

void TfrmPeerImporter::Choose(bool folder) {
  QString path;
  if (FChooser) {
    path = FChooser(this, folder);
  } else if (folder) {
    path = QFileDialog::getExistingDirectory(this, windowTitle(), FSource->text());
  } else {
    path = QFileDialog::getOpenFileName(this, windowTitle(), FSource->text(),
                                        Caption(captions::ImportPeerDialogFilter));
  }
  if (!path.isEmpty()) SetSource(path);
}

void TfrmPeerImporter::Detect() {
  FFormat = DetectPeerFormat(FSource->text().toStdString());
  FFormatLabel->setText(
      Caption(captions::ImportPeerItemFormat).replace(QStringLiteral("%s"), FormatName(FFormat)));
  FImport->setEnabled(FFormat != TPeerFormat::None);
}

void TfrmPeerImporter::btnImportClick() {
  const TPageExists exists = FSkip->isChecked()     ? TPageExists::Skip
                             : FRename->isChecked() ? TPageExists::Rename
                                                    : TPageExists::Overwrite;
  TPeerReport report;
  {
    TIoProgressDialog progress(windowTitle(), this);
    emit importStarted(&progress);
    try {
      report = ImportPeer(FSession, FFormat, FSource->text().toStdString(), exists, progress.Callback());
    } catch (const std::exception& e) {
      report.Error = e.what();
    }
  }
  FImported = FImported || report.Pages > 0;
  QString text = Q(report.Message());
  for (const std::string& note : report.Notes) text += QStringLiteral("\n") + Q(note);
  FReport->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  emit importFinished();
}

}  // namespace brisko
