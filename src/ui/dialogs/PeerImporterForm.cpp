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
      return Caption("ImportPeer.Format.Vault", "Markdown のフォルダー");
    case TPeerFormat::Zim:
      return Caption("ImportPeer.Format.Zim", "Zim のノートブック");
    case TPeerFormat::Joplin:
      return Caption("ImportPeer.Format.Joplin", "Joplin のエクスポート");
    case TPeerFormat::DokuWiki:
      return Caption("ImportPeer.Format.DokuWiki", "DokuWiki");
    case TPeerFormat::CherryTree:
      return Caption("ImportPeer.Format.CherryTree", "CherryTree の文書");
    case TPeerFormat::None:
      break;
  }
  return Caption("ImportPeer.Format.None", "読み込める形式ではありません");
}

}  // namespace

TfrmPeerImporter::TfrmPeerImporter(TWikiSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FSource(new QLineEdit),
      FChooseFolder(new QPushButton(Caption("ImportPeer.Button.Folder", "フォルダー..."))),
      FChooseFile(new QPushButton(Caption("ImportPeer.Button.File", "ファイル..."))),
      FFormatLabel(new QLabel),
      FOverride(new QRadioButton(Caption("ImportFile.Item.CaseExistsPage.Override",
                                         "上書きする（ページが読み取り専用の場合はスキップする）"))),
      FSkip(new QRadioButton(Caption("ImportFile.Item.CaseExistsPage.Skip", "スキップする"))),
      FRename(new QRadioButton(Caption("ImportFile.Item.CaseExistsPage.NewPage", "別名でページを作成する"))),
      FReport(new QPlainTextEdit),
      FImport(new QPushButton(Caption("ImportFile.Button.Import", "インポート"))),
      FClose(new QPushButton(Caption("ImportFile.Button.Close", "閉じる"))) {
  setObjectName(QStringLiteral("frmPeerImporter"));
  setWindowTitle(Caption("ImportPeer.Title", "他のプログラムからインポート"));
  FSource->setObjectName(QStringLiteral("edtSource"));
  FFormatLabel->setObjectName(QStringLiteral("lblFormat"));
  FReport->setObjectName(QStringLiteral("memReport"));
  FReport->setReadOnly(true);
  FReport->setPlaceholderText(Caption("ImportPeer.Item.Report", "インポートの結果がここに表示されます"));
  FOverride->setChecked(true);
  FImport->setEnabled(false);

  auto* source = new QHBoxLayout;
  source->addWidget(FSource, 1);
  source->addWidget(FChooseFolder);
  source->addWidget(FChooseFile);
  auto* rules = new QVBoxLayout;
  rules->addWidget(new QLabel(Caption("ImportFile.Item.CaseExistsPage", "ページが存在する場合")));
  rules->addWidget(FOverride);
  rules->addWidget(FSkip);
  rules->addWidget(FRename);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FImport, QDialogButtonBox::ActionRole);
  buttons->addButton(FClose, QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Caption("ImportPeer.Item.Source", "読み込むフォルダーまたはファイル")));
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
    path = QFileDialog::getOpenFileName(
        this, windowTitle(), FSource->text(),
        Caption("ImportPeer.Dialog.Filter",
                "CherryTree の文書 (*.ctb);;Joplin のエクスポート (*.jex);;すべてのファイル (*)"));
  }
  if (!path.isEmpty()) SetSource(path);
}

void TfrmPeerImporter::Detect() {
  FFormat = DetectPeerFormat(FSource->text().toStdString());
  FFormatLabel->setText(
      Caption("ImportPeer.Item.Format", "形式: %s").replace(QStringLiteral("%s"), FormatName(FFormat)));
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
