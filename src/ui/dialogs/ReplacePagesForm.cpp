#include "ui/dialogs/ReplacePagesForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "language/SearchPatternMessage.h"
#include "storage/PageSearcher.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/DiffHtml.h"
#include "util/Regex.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

constexpr int kPageRole = Qt::UserRole;
constexpr int kMatchRole = Qt::UserRole + 1;  // -1 on a page's own item
constexpr std::size_t kContext = 30;

QString Number(std::size_t n) { return QString::number(static_cast<qulonglong>(n)); }

QString Format(const TCaptionKey& caption, const QString& first, const QString& second = {}) {
  const std::string one = first.toStdString();
  const std::string two = second.toStdString();
  return Q(FormatCaption(GetCaption(caption), {one, two}));
}

bool IsContinuation(const std::string& text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The match in a few words of its line: "before «old» → «new» after".
QString MatchText(const std::string& text, const TReplaceMatch& match) {
  std::size_t from = match.Begin;
  while (from > 0 && match.Begin - from < kContext && text[from - 1] != '\r' && text[from - 1] != '\n')
    --from;
  while (IsContinuation(text, from)) ++from;
  std::size_t to = match.End;
  while (to < text.size() && to - match.End < kContext && text[to] != '\r' && text[to] != '\n') ++to;
  while (to > match.End && IsContinuation(text, to)) --to;
  return Q(text.substr(from, match.Begin - from)) + QStringLiteral("«") +
         Q(text.substr(match.Begin, match.End - match.Begin)) + QStringLiteral("» → «") +
         Q(match.Replacement) + QStringLiteral("»") + Q(text.substr(match.End, to - match.End));
}

}  // namespace

TfrmReplacePages::TfrmReplacePages(TWikiSession& session, std::optional<TReplaceResult>& lastReplace,
                                   QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FLast(lastReplace),
      FSearch(new QLineEdit),
      FReplace(new QLineEdit),
      FRegex(new QCheckBox(Caption(captions::DialogReplacePagesRegex))),
      FMatchCase(new QCheckBox(Caption(captions::DialogReplacePagesMatchCase))),
      FPreview(new QPushButton(Caption(captions::DialogReplacePagesPreview))),
      FPages(new QTreeWidget),
      FDiff(new QTextBrowser),
      FMessage(new QLabel),
      FApply(new QPushButton(Caption(captions::DialogReplacePagesApply))),
      FUndo(new QPushButton(Caption(captions::DialogReplacePagesUndo))) {
  setObjectName(QStringLiteral("frmReplacePages"));
  setWindowTitle(Caption(captions::DialogReplacePagesTitle));
  FSearch->setObjectName(QStringLiteral("edtSearchText"));
  FReplace->setObjectName(QStringLiteral("edtReplaceText"));
  FPages->setObjectName(QStringLiteral("lsvPages"));
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FPages->setHeaderLabels(
      {Caption(captions::DialogReplacePagesPage), Caption(captions::DialogReplacePagesMatches)});
  FPages->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FPages->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FPages->header()->setStretchLastSection(false);
  FDiff->setOpenLinks(false);
  FMessage->setWordWrap(true);
  FApply->setEnabled(false);
  FUndo->setEnabled(FLast.has_value());

  auto* fields = new QFormLayout;
  fields->addRow(Caption(captions::DialogReplacePagesSearchText), FSearch);
  fields->addRow(Caption(captions::DialogReplacePagesReplaceText), FReplace);
  auto* options = new QHBoxLayout;
  options->addWidget(FRegex);
  options->addWidget(FMatchCase);
  options->addStretch();
  options->addWidget(FPreview);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(FPages);
  split->addWidget(FDiff);
  split->setStretchFactor(1, 1);
  auto* close = new QPushButton(Caption(captions::DialogReplacePagesClose));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FUndo);
  buttons->addStretch();
  buttons->addWidget(FApply);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(options);
  layout->addWidget(split, 1);
  layout->addWidget(FMessage);
  layout->addLayout(buttons);
  resize(720, 560);

  FPreview->setDefault(true);
  connect(FPreview, &QPushButton::clicked, this, &TfrmReplacePages::btnPreviewClick);
  connect(FApply, &QPushButton::clicked, this, &TfrmReplacePages::btnApplyClick);
  connect(FUndo, &QPushButton::clicked, this, &TfrmReplacePages::btnUndoClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(FPages, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { PageItemChanged(item); });
  connect(FPages, &QTreeWidget::currentItemChanged, this, &TfrmReplacePages::ShowDifference);
  // What is previewed is what gets applied: a changed field asks for a new preview first.
  for (QLineEdit* edit : {FSearch, FReplace})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      FPlan = {};
      FillPages();
    });
  for (QCheckBox* box : {FRegex, FMatchCase})
    connect(box, &QCheckBox::toggled, this, [this] {
      FPlan = {};
      FillPages();
    });
}

void TfrmReplacePages::SetSearch(const QString& word, bool regex, bool matchCase) {
  FSearch->setText(word);
  FRegex->setChecked(regex);
  FMatchCase->setChecked(matchCase);
}

void TfrmReplacePages::btnPreviewClick() {
  FPlan = {};
  FMessage->clear();
  TReplaceOptions options;
  options.Search = FSearch->text().toStdString();
  options.Replacement = FReplace->text().toStdString();
  options.UseRegex = FRegex->isChecked();
  options.MatchCase = FMatchCase->isChecked();
  try {
    FPlan = TPageReplacer(FSession).Plan(options);
  } catch (const ESearchPatternError& e) {
    FMessage->setText(Q(SearchPatternMessage(e.Reason())));
  } catch (const ERegexError& e) {
    FMessage->setText(Q(e.what()));
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FillPages();
  if (FMessage->text().isEmpty() && FPlan.Pages.empty() && FPlan.ReadOnly.empty())
    FMessage->setText(Caption(captions::DialogReplacePagesNothingFound));
}

void TfrmReplacePages::FillPages() {
  FFilling = true;
  FPages->clear();
  const auto add = [this](const TPageReplacement& page, int index, bool readOnly) {
    auto* item = new QTreeWidgetItem(FPages, {Q(page.Title), Number(page.Matches.size())});
    item->setData(0, kPageRole, index);
    item->setData(0, kMatchRole, -1);
    if (readOnly) {
      item->setText(1, Caption(captions::DialogReplacePagesReadOnly));
      item->setDisabled(true);
      return;
    }
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, page.Selected ? Qt::Checked : Qt::Unchecked);
    for (std::size_t m = 0; m < page.Matches.size(); ++m) {
      auto* child = new QTreeWidgetItem(item, {MatchText(page.OldText, page.Matches[m])});
      child->setData(0, kPageRole, index);
      child->setData(0, kMatchRole, static_cast<int>(m));
      child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
      child->setCheckState(0, page.Matches[m].Selected ? Qt::Checked : Qt::Unchecked);
    }
  };
  for (std::size_t i = 0; i < FPlan.Pages.size(); ++i) add(FPlan.Pages[i], static_cast<int>(i), false);
  for (const TPageReplacement& page : FPlan.ReadOnly) add(page, -1, true);
  FFilling = false;
  if (FPages->topLevelItemCount() > 0) FPages->setCurrentItem(FPages->topLevelItem(0));
  ShowDifference();
  UpdateState();
}

void TfrmReplacePages::PageItemChanged(QTreeWidgetItem* item) {
  if (FFilling) return;
  const int page = item->data(0, kPageRole).toInt();
  const int match = item->data(0, kMatchRole).toInt();
  if (page < 0 || page >= static_cast<int>(FPlan.Pages.size())) return;
  TPageReplacement& planned = FPlan.Pages[static_cast<std::size_t>(page)];
  const bool checked = item->checkState(0) == Qt::Checked;
  if (match < 0)
    planned.Selected = checked;
  else if (match < static_cast<int>(planned.Matches.size()))
    planned.Matches[static_cast<std::size_t>(match)].Selected = checked;
  ShowDifference();
  UpdateState();
}

void TfrmReplacePages::ShowDifference() {
  const QTreeWidgetItem* item = FPages->currentItem();
  const int page = item ? item->data(0, kPageRole).toInt() : -1;
  if (page < 0 || page >= static_cast<int>(FPlan.Pages.size())) {
    FDiff->clear();
    return;
  }
  const TPageReplacement& planned = FPlan.Pages[static_cast<std::size_t>(page)];
  FDiff->setHtml(
      DiffToHtml(planned.OldText, planned.Selected ? planned.NewText() : planned.OldText, FDiff->palette()));
}

void TfrmReplacePages::UpdateState() {
  std::size_t pages = 0;
  std::size_t matches = 0;
  for (const TPageReplacement& page : FPlan.Pages) {
    const std::size_t selected = page.SelectedMatches();
    if (selected > 0) ++pages;
    matches += selected;
  }
  FApply->setEnabled(matches > 0);
  FUndo->setEnabled(FLast.has_value());
  if (!FPlan.Pages.empty())
    FMessage->setText(Format(captions::DialogReplacePagesSummary, Number(pages), Number(matches)));
}

void TfrmReplacePages::btnApplyClick() {
  TReplaceResult done;
  try {
    done = TPageReplacer(FSession).Apply(FPlan);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    btnPreviewClick();
    return;
  }
  FLast = done;
  emit pagesChanged();
  FPlan = {};
  FillPages();
  QString message =
      Format(captions::DialogReplacePagesDone, Number(done.Changed.size()), Number(done.Replaced()));
  FMessage->setText(message);
}

void TfrmReplacePages::btnUndoClick() {
  if (!FLast) return;
  TUndoReplaceResult undone;
  try {
    undone = TPageReplacer(FSession).Undo(*FLast);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    return;
  }
  FLast.reset();
  emit pagesChanged();
  FPlan = {};
  FillPages();
  QString message = Format(captions::DialogReplacePagesUndone, Number(undone.Restored.size()));
  if (!undone.Kept.empty()) {
    QStringList titles;
    for (const std::string& title : undone.Kept) titles << Q(title);
    message +=
        QLatin1Char('\n') + Format(captions::DialogReplacePagesKept, titles.join(QStringLiteral(", ")));
  }
  FMessage->setText(message);
}

}  // namespace brisko
