#include "app/SearchTab.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/SearchRunner.h"
#include "app/WikiEvents.h"
#include "language/SearchPatternMessage.h"
#include "storage/Document.h"
#include "storage/PageSearcher.h"
#include "storage/TextMatches.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/ReplacePagesForm.h"
#include "util/Regex.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

// A pause long enough to let a word be typed, short enough to feel immediate.
constexpr int kTypingPauseMs = 200;
constexpr int kContextBefore = 40;
constexpr int kLineLimit = 200;

struct TShownLine {
  QString Line;
  QVector<QPoint> Marks;  // x: start, y: length, in UTF-16 units
};

int Utf16Length(const std::string& text, std::size_t bytes) {
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
}

// A matching line as a list row shows it: without its leading white space, cut to a few words
// before its first match and to what a row can show.
TShownLine ShownLine(const TMatchLine& match) {
  TShownLine shown{QString::fromStdString(match.Text), {}};
  for (auto [begin, end] : match.Marks) {
    const int start = Utf16Length(match.Text, begin);
    shown.Marks.push_back(QPoint(start, Utf16Length(match.Text, end) - start));
  }
  int cut = 0;
  const int first = shown.Marks.isEmpty() ? 0 : shown.Marks.front().x();
  while (cut < first && shown.Line.at(cut).isSpace()) ++cut;
  if (first - cut > kContextBefore) cut = first - kContextBefore;
  shown.Line.remove(0, cut);
  const int firstEnd = shown.Marks.isEmpty() ? 0 : first - cut + shown.Marks.front().y();
  shown.Line.truncate(std::max(kLineLimit, firstEnd));
  while (!shown.Line.isEmpty() && shown.Line.back().isSpace()) shown.Line.chop(1);
  QVector<QPoint> marks;
  for (QPoint mark : shown.Marks) {
    const int start = mark.x() - cut;
    const int end = std::min<int>(mark.x() + mark.y() - cut, static_cast<int>(shown.Line.size()));
    if (start < 0 || start > shown.Line.size()) continue;
    marks.push_back(QPoint(start, std::max(0, end - start)));
  }
  shown.Marks = marks;
  return shown;
}

// Draws the title with the number of matches and, under it, the matching lines with the matches
// marked.
class TResultDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariantList lines = index.data(TSearchTab::kMatchLinesRole).toList();
    const int count = index.data(TSearchTab::kMatchCountRole).toInt();
    if (lines.isEmpty() && count == 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString title = item.text;
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QRect area = option.rect.adjusted(4, 1, -4, -1);
    const QFontMetrics& metrics = option.fontMetrics;
    const int height = metrics.height();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = text;
    if (!selected) dim.setAlpha(170);
    painter->save();
    const QString counted = QString::number(count);
    const int countWidth = metrics.horizontalAdvance(counted) + 8;
    painter->setPen(dim);
    painter->drawText(QRect(area.left(), area.top(), area.width(), height), Qt::AlignRight | Qt::AlignVCenter,
                      counted);
    painter->setPen(text);
    painter->drawText(QRect(area.left(), area.top(), area.width() - countWidth, height),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(title, Qt::ElideRight, area.width() - countWidth));

    const int indent = 12;
    int top = area.top() + height;
    for (const QVariant& value : lines) {
      const QVariantMap map = value.toMap();
      const QString line = map.value(QStringLiteral("text")).toString();
      const QRect lineRect(area.left() + indent, top, area.width() - indent, height);
      painter->setClipRect(lineRect);
      int x = lineRect.left();
      int at = 0;
      const auto draw = [&](const QString& piece, bool marked) {
        const int width = metrics.horizontalAdvance(piece);
        const QRect box(x, top, width, height);
        if (marked) {
          painter->fillRect(box, QColor(255, 230, 120));
          painter->setPen(QColor(Qt::black));
        } else {
          painter->setPen(dim);
        }
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, piece);
        x += width;
      };
      for (const QVariant& mark : map.value(QStringLiteral("marks")).toList()) {
        const QPoint span = mark.toPoint();
        if (span.x() < at) continue;
        draw(line.mid(at, span.x() - at), false);
        draw(line.mid(span.x(), span.y()), true);
        at = span.x() + span.y();
      }
      draw(line.mid(at), false);
      top += height;
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto lines = static_cast<int>(index.data(TSearchTab::kMatchLinesRole).toList().size());
    if (lines > 0) size.setHeight(std::max(size.height(), (1 + lines) * option.fontMetrics.height() + 2));
    return size;
  }
};

}  // namespace

void TSearchTab::SetCaptions() {
  FSearchButton->setText(Caption(captions::MainSearchCaption, FSearchButton->text()));
  FShowOption->setToolTip(Caption(captions::MainSearchOption, FShowOption->toolTip()));
  FTargetLabel->setText(Caption(captions::MainSearchTarget, FTargetLabel->text()));
  FPageName->setText(Caption(captions::MainSearchPageName, FPageName->text()));
  FContent->setText(Caption(captions::MainSearchContent, FContent->text()));
  FOptionsLabel->setText(Caption(captions::MainSearchOptions, FOptionsLabel->text()));
  FMatchCase->setText(Caption(captions::MainSearchMatchCase, FMatchCase->text()));
  FRegex->setText(Caption(captions::MainSearchRegex, FRegex->text()));
  FOrder->setItemText(0, Caption(captions::MainSearchOrderPageOrder, FOrder->itemText(0)));
  FOrder->setItemText(1, Caption(captions::MainSearchOrderRanked, FOrder->itemText(1)));
  FReplaceAction->setText(Caption(captions::MainMenuWikiReplaceInPages, FReplaceAction->text()));
  // On the action, which its button follows whenever the action changes.
  FReplaceAction->setToolTip(HintOf(FReplaceAction->text()));
}

TSearchTab::TSearchTab(TWikiSession& session, const TWikiEvents& events, TWikiSettings& settings)
    : FSession(session),
      FSettings(settings),
      FTab(new QWidget),
      FWord(new QLineEdit),
      FSearchButton(new QPushButton(Caption(captions::MainSearchCaption))),
      FShowOption(new QToolButton),
      FOptionPanel(new QWidget),
      FPageName(new QCheckBox(Caption(captions::MainSearchPageName))),
      FContent(new QCheckBox(Caption(captions::MainSearchContent))),
      FMatchCase(new QCheckBox(Caption(captions::MainSearchMatchCase))),
      FRegex(new QCheckBox(Caption(captions::MainSearchRegex))),
      FOrder(new QComboBox),
      FPatternError(new QLabel),
      FReplaceButton(new QToolButton),
      FReplaceAction(new QAction(Caption(captions::MainMenuWikiReplaceInPages), this)),
      FResults(new QListWidget),
      FTypingTimer(new QTimer(this)),
      FRunner(new TSearchRunner) {
  FRunner->setParent(this);
  FWord->setObjectName(QStringLiteral("edtSearch"));
  FResults->setObjectName(QStringLiteral("lsbSearchResult"));
  FOrder->setObjectName(QStringLiteral("cmbSearchOrder"));
  FPatternError->setObjectName(QStringLiteral("lblSearchError"));
  FReplaceAction->setObjectName(QStringLiteral("actReplaceInPages"));
  FShowOption->setText(QStringLiteral("+"));
  FShowOption->setToolTip(Caption(captions::MainSearchOption));
  FOrder->addItem(Caption(captions::MainSearchOrderPageOrder));
  FOrder->addItem(Caption(captions::MainSearchOrderRanked));
  FPatternError->setWordWrap(true);
  // A red that reads on the light and the dark palette alike.
  FPatternError->setStyleSheet(QStringLiteral("color: #e04040;"));
  FPatternError->hide();
  FReplaceButton->setDefaultAction(FReplaceAction);
  FReplaceButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FReplaceAction->setToolTip(HintOf(FReplaceAction->text()));
  FTypingTimer->setSingleShot(true);
  FTypingTimer->setInterval(kTypingPauseMs);

  auto* row = new QHBoxLayout;
  row->addWidget(FWord, 1);
  row->addWidget(FSearchButton);
  row->addWidget(FShowOption);

  auto* options = new QVBoxLayout(FOptionPanel);
  options->setContentsMargins(4, 0, 0, 0);
  FTargetLabel = new QLabel(Caption(captions::MainSearchTarget));
  options->addWidget(FTargetLabel);
  options->addWidget(FPageName);
  options->addWidget(FContent);
  FOptionsLabel = new QLabel(Caption(captions::MainSearchOptions));
  options->addWidget(FOptionsLabel);
  options->addWidget(FMatchCase);
  options->addWidget(FRegex);
  FOptionPanel->hide();

  auto* tools = new QHBoxLayout;
  tools->addWidget(FOrder, 1);
  tools->addWidget(FReplaceButton);

  auto* layout = new QVBoxLayout(FTab);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(row);
  layout->addWidget(FPatternError);
  layout->addWidget(FOptionPanel);
  layout->addLayout(tools);
  layout->addWidget(FResults, 1);

  connect(FSearchButton, &QPushButton::clicked, this, &TSearchTab::actSearchPageExecute);
  connect(FWord, &QLineEdit::returnPressed, this, &TSearchTab::actSearchPageExecute);
  connect(FWord, &QLineEdit::textEdited, this, &TSearchTab::SearchSoon);
  for (QCheckBox* option : {FPageName, FContent, FMatchCase, FRegex})
    connect(option, &QCheckBox::toggled, this, [this] {
      if (!FWord->text().isEmpty()) SearchSoon();
    });
  connect(FOrder, &QComboBox::currentIndexChanged, this, [this] {
    if (!FWord->text().isEmpty()) SearchSoon();
  });
  connect(FTypingTimer, &QTimer::timeout, this, &TSearchTab::StartTypedSearch);
  connect(&events, &TWikiEvents::changed, this, [this](TWikiChanges changes) {
    // Renamed pages show their new title, deleted ones go, and so do the results of a wiki left.
    const bool left = changes.testFlag(TWikiChange::PagesReset) && !FSession.IsOpen();
    const bool shownPages = !FHits.empty() && changes & (TWikiChange::PageRemoved | TWikiChange::PageChanged);
    if (left || shownPages) FillResults();
  });
  connect(FRunner, &TSearchRunner::finished, this,
          [this](int number, const std::vector<TPageHit>& hits, const QString& error) {
            if (number != FPendingSearch) return;
            FPendingSearch = 0;
            if (!error.isEmpty()) {
              FPatternError->setText(error);
              FPatternError->show();
            } else {
              ShowHits(hits, FPendingQuery);
              FHitsFromSearcher = false;
            }
            emit searchFinished();
          });
  connect(FReplaceAction, &QAction::triggered, this, &TSearchTab::actReplaceInPagesExecute);
  connect(FShowOption, &QToolButton::clicked, this, [this] {
    FOptionPanel->setVisible(!FOptionPanel->isVisible());
    FShowOption->setText(FOptionPanel->isVisible() ? QStringLiteral("-") : QStringLiteral("+"));
  });
  connect(FResults, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lsbSearchResultClick(FResults->row(item)); });
  connect(FResults, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { OpenResultInEditor(FResults->row(item)); });
  FResults->setItemDelegate(new TResultDelegate(FResults));
  FResults->installEventFilter(this);
}

TSearchTab::~TSearchTab() = default;

bool TSearchTab::Searching() const { return FPendingSearch != 0 || FTypingTimer->isActive(); }

bool TSearchTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FResults && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      OpenResultInEditor(FResults->currentRow());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TSearchTab::OpenResultInEditor(int row) {
  if (row < 0) return;
  lsbSearchResultClick(row);
  emit editRequested();
}

void TSearchTab::RestoreSettings() {
  FPageName->setChecked(FSettings.PageSearchPageName());
  FContent->setChecked(FSettings.PageSearchContent());
  FRegex->setChecked(FSettings.PageSearchRegex());
  FMatchCase->setChecked(FSettings.PageSearchMatchCase());
}

void TSearchTab::StoreSettings() const {
  FSettings.SetPageSearchPageName(FPageName->isChecked());
  FSettings.SetPageSearchContent(FContent->isChecked());
  FSettings.SetPageSearchRegex(FRegex->isChecked());
  FSettings.SetPageSearchMatchCase(FMatchCase->isChecked());
}

TSearchQuery TSearchTab::QueryOfOptions() const {
  return {FWord->text().toStdString(), FPageName->isChecked(), FContent->isChecked(), FRegex->isChecked(),
          FMatchCase->isChecked()};
}

TSearchOrder TSearchTab::Order() const {
  return FOrder->currentIndex() == 1 ? TSearchOrder::Ranked : TSearchOrder::PageOrder;
}

void TSearchTab::SearchSoon() { FTypingTimer->start(); }

void TSearchTab::StartTypedSearch() {
  if (!FSession.IsOpen()) return;
  const TSearchQuery query = QueryOfOptions();
  FRunner->Cancel();
  FPendingSearch = 0;
  FPatternError->hide();
  if (query.Word.empty() || (!query.PageNames && !query.Contents)) {
    ShowHits({}, query);
    emit searchFinished();
    return;
  }
  if (query.UseRegex) {
    // Told under the field while typing; a half-typed pattern is no reason for a dialog.
    try {
      TTextPattern check(query.Word, true, query.MatchCase);
    } catch (const ERegexError& e) {
      FPatternError->setText(QString::fromStdString(SearchPatternMessage(e.what())));
      FPatternError->show();
      emit searchFinished();
      return;
    }
  }
  // The current page's unsaved text is searched as saved, as by the button.
  emit saveRequested();
  FPendingQuery = query;
  FPendingSearch = FRunner->Start(FSession.Path(), query, Order());
}

void TSearchTab::actSearchPageExecute() {
  if (!FSession.IsOpen()) return;
  if (!FPageName->isChecked() && !FContent->isChecked()) {
    ShowInfoMessage(Caption(captions::MainMessageSelectSearchTarget), FTab);
    return;
  }
  FTypingTimer->stop();
  FRunner->Cancel();
  FPendingSearch = 0;
  FPatternError->hide();
  const TSearchQuery query = QueryOfOptions();
  TPageSearcher& searcher = FSession.Searcher();
  searcher.SetSearchWord(query.Word);
  searcher.SetIsPageNameIncluded(query.PageNames);
  searcher.SetIsContentsIncluded(query.Contents);
  searcher.SetUseRegex(query.UseRegex);
  searcher.SetMatchCase(query.MatchCase);
  emit saveRequested();
  std::vector<TPageHit> hits;
  try {
    searcher.Search();
    if (const TDocumentList* results = searcher.SearchResults(); results && !query.Word.empty()) {
      const TTextPattern pattern(query.Word, query.UseRegex, query.MatchCase);
      for (const auto& page : *results) {
        // A copy reads the text, so the results keep holding records without it.
        TDocument read = *page;
        std::string text;
        if (query.Contents) {
          try {
            text = read.Content();
          } catch (const std::exception&) {
            // A page deleted since the search keeps its title only.
          }
        }
        hits.push_back(MakePageHit(pattern, query, page->Id(), page->Title(), page->SortOrder(), text));
      }
    }
  } catch (const std::exception& e) {
    ShowHits({}, query);
    ShowErrorMessage(e, FTab);
    return;
  }
  if (Order() == TSearchOrder::Ranked) RankPageHits(hits);
  ShowHits(std::move(hits), query);
  FHitsFromSearcher = true;
}

void TSearchTab::ShowHits(std::vector<TPageHit> hits, const TSearchQuery& query) {
  FHits = std::move(hits);
  FShownQuery = query;
  FShownPath = FSession.IsOpen() ? FSession.Path() : std::filesystem::path();
  FillResults();
}

void TSearchTab::ForgetOtherWiki() {
  const std::filesystem::path open = FSession.IsOpen() ? FSession.Path() : std::filesystem::path();
  if (open.empty() || open != FShownPath) {
    FHits.clear();
    FRunner->Cancel();
    FPendingSearch = 0;
  }
  if (open.empty() || open != FLastReplacePath) FLastReplace.reset();
}

void TSearchTab::FillResults() {
  ForgetOtherWiki();
  if (FHitsFromSearcher && !FSession.Searcher().SearchResults()) FHits.clear();
  // Renamed pages show their new title; deleted ones are gone.
  std::erase_if(FHits, [this](TPageHit& hit) {
    const int index = FSession.IndexOfId(hit.Id);
    if (index < 0) return true;
    hit.Title = FSession.Pages()[static_cast<std::size_t>(index)].Title();
    return false;
  });
  FResults->setUpdatesEnabled(false);
  FResults->clear();
  for (const TPageHit& hit : FHits) {
    auto* item = new QListWidgetItem(Q(hit.Title), FResults);
    item->setData(kPageIdRole, hit.Id);
    item->setData(kMatchCountRole, static_cast<int>(std::min<std::size_t>(hit.Count(), INT32_MAX)));
    QVariantList lines;
    for (const TMatchLine& line : hit.Lines) {
      const TShownLine shown = ShownLine(line);
      QVariantList marks;
      for (QPoint mark : shown.Marks) marks.push_back(mark);
      lines.push_back(QVariantMap{{QStringLiteral("text"), shown.Line}, {QStringLiteral("marks"), marks}});
      if (lines.size() == 1) {
        item->setData(kMatchLineRole, shown.Line);
        item->setData(kMatchStartRole, shown.Marks.isEmpty() ? 0 : shown.Marks.front().x());
        item->setData(kMatchLengthRole, shown.Marks.isEmpty() ? 0 : shown.Marks.front().y());
      }
    }
    item->setData(kMatchLinesRole, lines);
  }
  FResults->setUpdatesEnabled(true);
}

void TSearchTab::lsbSearchResultClick(int row) {
  const QListWidgetItem* item = FResults->item(row);
  if (!item) return;
  const int index = FSession.IndexOfId(item->data(kPageIdRole).toInt());
  if (index < 0) return;
  const QString word = FShownQuery.Contents ? Q(FShownQuery.Word) : QString();
  emit pageRequested(index, word, FShownQuery.MatchCase, FShownQuery.UseRegex);
}

void TSearchTab::actReplaceInPagesExecute() {
  if (!FSession.IsOpen()) return;
  emit saveRequested();
  ForgetOtherWiki();
  TfrmReplacePages dialog(FSession, FLastReplace, FTab->window());
  dialog.SetSearch(FWord->text(), FRegex->isChecked(), FMatchCase->isChecked());
  connect(&dialog, &TfrmReplacePages::pagesChanged, this, [this] {
    FLastReplacePath = FSession.Path();
    emit pagesReplaced();
    // The counts and lines shown are of the texts before.
    if (!FShownQuery.Word.empty() && FWord->text() == Q(FShownQuery.Word)) StartTypedSearch();
  });
  dialog.exec();
}

}  // namespace brisko
