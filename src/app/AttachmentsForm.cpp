#include "app/AttachmentsForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "app/AttachmentOpener.h"
#include "language/Caption.h"
#include "language/MessageTexts.h"
#include "storage/Document.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/AttachmentLinks.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

constexpr int kThumbnailSize = 48;
constexpr long long kShowProgressAtKb = 4 * 1024;

constexpr TCaptionText kRefused{captions::EditorMessageAttachmentRefused};
constexpr TCaptionText kTooLarge{captions::MainAttachmentsMessageTooLarge};
constexpr TCaptionText kDeleteQuestion{captions::MainAttachmentsMessageDelete};
constexpr TCaptionText kFreed{captions::MainAttachmentsMessageFreed};

constexpr TCaptionText kNameEmpty{captions::MainAttachmentsMessageNameEmpty};
constexpr TCaptionText kNameInvalid{captions::MainAttachmentsMessageNameInvalid};
constexpr TCaptionText kNameTaken{captions::MainAttachmentsMessageNameTaken};
constexpr TCaptionText kNotFound{captions::MainAttachmentsMessageNotFound};

QString Formatted(const TCaptionText& text, std::initializer_list<std::string_view> values) {
  return Q(FormatCaption(GetCaption(text), values));
}

// A refusal of the attachments in the current language.
QString RefusalText(const EAttachmentRefused& refused, const std::string& page) {
  switch (refused.kind()) {
    case TAttachmentRefusal::NameEmpty:
      return Formatted(kNameEmpty, {});
    case TAttachmentRefusal::NameInvalid:
      return Formatted(kNameInvalid, {refused.subject()});
    case TAttachmentRefusal::NameTaken:
      return Formatted(kNameTaken, {page, refused.subject()});
    case TAttachmentRefusal::TooLarge:
      break;
    case TAttachmentRefusal::NotFound:
      return Formatted(kNotFound, {page, refused.subject()});
  }
  return QString::fromUtf8(refused.what());
}

QString TooLargeText(const QString& file) {
  const std::string limit = std::to_string(TAttachments::kMaxSize / (1024 * 1024));
  return Q(FormatCaption(GetCaption(kTooLarge), {file.toStdString(), limit}));
}

}  // namespace

TfrmAttachments::TfrmAttachments(TWikiSession& session, std::int32_t pageId, QWidget* parent)
    : QDialog(parent), FSession(session), FPageId(pageId) {
  setObjectName(QStringLiteral("frmAttachments"));
  FList = new QTreeWidget;
  FList->setObjectName(QStringLiteral("lvwAttachments"));
  FList->setColumnCount(3);
  FList->setRootIsDecorated(false);
  FList->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->header()->setStretchLastSection(true);
  auto button = [this](const char* name) {
    auto* made = new QPushButton(this);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
  };
  FAttach = button("btnAttach");
  FRename = button("btnRename");
  FDelete = button("btnDelete");
  FSaveAs = button("btnSaveAs");
  FOpen = button("btnOpen");
  FCleanUp = button("btnCleanUp");
  FClose = button("btnClose");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {FAttach, FRename, FDelete, FSaveAs, FOpen, FCleanUp}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(FClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addLayout(buttons);
  resize(640, 400);

  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TfrmAttachments::UpdateButtons);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenAttachment(SelectedName()); });
  connect(FAttach, &QPushButton::clicked, this, [this] {
    const QStringList paths = QFileDialog::getOpenFileNames(this, HintOf(FAttach->text()));
    if (!paths.isEmpty()) AttachFiles(paths);
  });
  connect(FRename, &QPushButton::clicked, this, [this] {
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    bool ok = false;
    const QString newName =
        QInputDialog::getText(this, HintOf(FRename->text()), Caption(captions::MainAttachmentsRenamePrompt),
                              QLineEdit::Normal, name, &ok);
    if (ok && newName != name) RenameAttachment(name, newName);
  });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteAttachment(SelectedName()); });
  connect(FSaveAs, &QPushButton::clicked, this, [this] {
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    // The dialog asks before it replaces a file.
    const QString path = QFileDialog::getSaveFileName(this, HintOf(FSaveAs->text()), SafeFileName(name));
    if (!path.isEmpty()) SaveAttachment(name, path);
  });
  connect(FOpen, &QPushButton::clicked, this, [this] { OpenAttachment(SelectedName()); });
  connect(FCleanUp, &QPushButton::clicked, this, [this] { CleanUp(); });
  connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });
  Refresh();
}

void TfrmAttachments::SetCaptions() {
  const QString page = [this] {
    const int index = PageIndex();
    return index >= 0 ? Q(FSession.Pages()[static_cast<std::size_t>(index)].Title()) : QString();
  }();
  setWindowTitle(Caption(captions::MainAttachmentsCaption) +
                 (page.isEmpty() ? QString() : QStringLiteral(" - ") + page));
  FList->setHeaderLabels({Caption(captions::MainAttachmentsName), Caption(captions::MainAttachmentsSize),
                          Caption(captions::MainAttachmentsType)});
  FAttach->setText(Caption(captions::MainAttachmentsAttach));
  FRename->setText(Caption(captions::MainAttachmentsRename));
  FDelete->setText(Caption(captions::MainAttachmentsDelete));
  FSaveAs->setText(Caption(captions::MainAttachmentsSaveAs));
  FOpen->setText(Caption(captions::MainAttachmentsOpen));
  FCleanUp->setText(Caption(captions::MainAttachmentsCleanUp));
  FClose->setText(Caption(captions::MainAttachmentsClose));
}

void TfrmAttachments::ShowFailure(const std::exception& error) {
  const auto* refused = dynamic_cast<const EAttachmentRefused*>(&error);
  if (!refused) {
    ShowFailure(error);
    return;
  }
  const int index = PageIndex();
  ShowErrorMessage(
      RefusalText(*refused,
                  index >= 0 ? FSession.Pages()[static_cast<std::size_t>(index)].Title() : std::string()),
      this);
}

int TfrmAttachments::PageIndex() const { return FSession.IsOpen() ? FSession.IndexOfId(FPageId) : -1; }

QString TfrmAttachments::SelectedName() const {
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TfrmAttachments::Refresh() {
  const QString keep = SelectedName();
  FList->clear();
  const int index = PageIndex();
  if (index >= 0) {
    try {
      const TSessionAttachments& files = FSession.Attachments();
      for (const TAttachment& attachment : files.List(index)) {
        auto* item = new QTreeWidgetItem(
            FList, {Q(attachment.Name), ByteSizeText(attachment.Size), Q(attachment.Type)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(1, Qt::UserRole, static_cast<qlonglong>(attachment.Size));
        if (IsInlineImageType(attachment.Type)) {
          const std::string bytes = files.ContentOf(attachment);
          QImage image;
          if (image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                 static_cast<int>(bytes.size())))
            item->setIcon(0, QPixmap::fromImage(image.scaled(kThumbnailSize, kThumbnailSize,
                                                             Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        if (item->text(0) == keep) FList->setCurrentItem(item);
      }
    } catch (const std::exception& error) {
      ShowFailure(error);
    }
  }
  for (int column = 0; column < 2; ++column) FList->resizeColumnToContents(column);
  UpdateButtons();
}

void TfrmAttachments::UpdateButtons() {
  const bool page = PageIndex() >= 0;
  const bool selected = page && !SelectedName().isEmpty();
  FAttach->setEnabled(page);
  for (QPushButton* b : {FRename, FDelete, FSaveAs, FOpen}) b->setEnabled(selected);
  FCleanUp->setEnabled(FSession.IsOpen());
}

bool TfrmAttachments::AttachFiles(const QStringList& paths) {
  const int index = PageIndex();
  if (index < 0 || paths.isEmpty()) return false;
  // Progress by kilobytes of the files that will be read; a file is read in one piece, so with
  // much to read the dialog shows at once rather than after an estimate.
  std::vector<long long> sizes;
  long long total = 0;
  for (const QString& path : paths) {
    const long long size = QFileInfo(path).size();
    sizes.push_back(size > TAttachments::kMaxSize ? 0 : size / 1024 + 1);
    total += sizes.back();
  }
  QProgressDialog progress(Caption(captions::MainAttachmentsAttaching), QString(), 0, static_cast<int>(total),
                           this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(total > kShowProgressAtKb ? 0 : 500);
  bool all = true;
  long long done = 0;
  for (int i = 0; i < paths.size(); ++i) {
    progress.setValue(static_cast<int>(done));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    done += sizes[static_cast<std::size_t>(i)];
    const QFileInfo info(paths[i]);
    const QString name = info.fileName();
    try {
      if (info.size() > TAttachments::kMaxSize)
        throw EAttachmentRefused(TAttachmentRefusal::TooLarge, {}, {});
      const std::string free = FSession.Attachments().FreeName(index, name.toStdString());
      FSession.Attachments().AttachFile(index, info.filePath().toStdString(), free);
    } catch (const EAttachmentRefused& refused) {
      all = false;
      ShowErrorMessage(
          refused.kind() == TAttachmentRefusal::TooLarge
              ? TooLargeText(info.filePath())
              : CaptionText(kRefused, name.toStdString()) + QLatin1Char('\n') +
                    RefusalText(refused, FSession.Pages()[static_cast<std::size_t>(index)].Title()),
          this);
    } catch (const std::exception& error) {
      all = false;
      ShowErrorMessage(
          CaptionText(kRefused, name.toStdString()) + QLatin1Char('\n') + QString::fromUtf8(error.what()),
          this);
    }
  }
  progress.setValue(static_cast<int>(total));
  Refresh();
  return all;
}

bool TfrmAttachments::RenameAttachment(const QString& name, const QString& newName) {
  const int index = PageIndex();
  if (index < 0) return false;
  try {
    const TAttachmentRename renamed =
        FSession.Attachments().Rename(index, name.toStdString(), newName.toStdString());
    Refresh();
    for (QTreeWidgetItem* item : FList->findItems(newName, Qt::MatchExactly)) FList->setCurrentItem(item);
    if (renamed.ReferencesRewritten) emit pageTextChanged();
    return true;
  } catch (const std::exception& error) {
    ShowFailure(error);
    return false;
  }
}

bool TfrmAttachments::DeleteAttachment(const QString& name) {
  const int index = PageIndex();
  if (index < 0 || name.isEmpty()) return false;
  if (ShowConfirmMessage(CaptionText(kDeleteQuestion, name.toStdString()), this) != QMessageBox::Yes)
    return false;
  try {
    FSession.Attachments().Delete(index, name.toStdString());
  } catch (const std::exception& error) {
    ShowFailure(error);
    return false;
  }
  Refresh();
  return true;
}

bool TfrmAttachments::SaveAttachment(const QString& name, const QString& path) {
  const int index = PageIndex();
  if (index < 0) return false;
  try {
    const std::string bytes = FSession.Attachments().Content(index, name.toStdString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
      ShowErrorMessage(CaptionText(kCannotOpenFile, path.toStdString()), this);
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    ShowFailure(error);
    return false;
  }
}

bool TfrmAttachments::OpenAttachment(const QString& name) {
  const int index = PageIndex();
  if (index < 0 || name.isEmpty()) return false;
  try {
    const auto attachment = FSession.Attachments().FindOf(FPageId, name.toStdString());
    if (!attachment) return false;
    return OpenAttachmentOutside(FSession.Attachments(), *attachment, this);
  } catch (const std::exception& error) {
    ShowFailure(error);
    return false;
  }
}

std::optional<long long> TfrmAttachments::CleanUp() {
  try {
    const long long freed = FSession.Attachments().CleanUp();
    ShowInfoMessage(CaptionText(kFreed, ByteSizeText(freed).toStdString()), this);
    Refresh();
    return freed;
  } catch (const std::exception& error) {
    ShowFailure(error);
    return std::nullopt;
  }
}

}  // namespace brisko
