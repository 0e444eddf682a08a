#include "app/SearchTab.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "storage/Document.h"
#include "storage/PageSearcher.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

struct TMatchLine {
  QString Line;
  int Start = 0;
  int Length = 0;
};

constexpr int kContextBefore = 40;
constexpr int kLineLimit = 200;

// The line of the first match in `text`, trimmed to what a list row can show.
std::optional<TMatchLine> FirstMatchLine(const QString& text, const QString& word, bool matchCase,
                                         bool regex) {
  if (word.isEmpty()) return std::nullopt;
  qsizetype at = -1;
  qsizetype length = 0;
  if (regex) {
    const QRegularExpression pattern(
        word, matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!pattern.isValid() || !match.hasMatch()) return std::nullopt;
    at = match.capturedStart();
    length = match.capturedLength();
  } else {
    at = text.indexOf(word, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    length = word.size();
  }
  if (at < 0) return std::nullopt;
  qsizetype begin = at > 0 ? text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1 : 0;
  qsizetype end = text.indexOf(QLatin1Char('\n'), at);
  if (end < 0) end = text.size();
  // A match running over the line end is marked up to it.
  length = std::min(length, end - at);
  while (begin < at && text.at(begin).isSpace()) ++begin;
  if (at - begin > kContextBefore) begin = at - kContextBefore;
  end = std::min(end, begin + std::max<qsizetype>(kLineLimit, at - begin + length));
  QString line = text.mid(begin, end - begin);
  while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
  return TMatchLine{line, static_cast<int>(at - begin),
                    static_cast<int>(std::min(length, line.size() - (at - begin)))};
}

// Draws the title and, under it, the line of the first match with the match marked.
class TResultDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString line = index.data(TSearchTab::kMatchLineRole).toString();
    if (line.isEmpty()) {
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
    const int height = option.fontMetrics.height();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole text = selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(option.palette.color(text));
    painter->drawText(QRect(area.left(), area.top(), area.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(title, Qt::ElideRight, area.width()));

    const int start = index.data(TSearchTab::kMatchStartRole).toInt();
    const int length = index.data(TSearchTab::kMatchLengthRole).toInt();
    const int indent = 12;
    QRect lineRect(area.left() + indent, area.top() + height, area.width() - indent, height);
    const QString before = line.left(start);
    const QString match = line.mid(start, length);
    const int matchLeft = lineRect.left() + option.fontMetrics.horizontalAdvance(before);
    const int matchWidth = option.fontMetrics.horizontalAdvance(match);
    if (matchWidth > 0) {
      painter->fillRect(QRect(matchLeft, lineRect.top(), matchWidth, height), QColor(255, 230, 120));
    }
    QColor dim = option.palette.color(text);
    if (!selected) dim.setAlpha(190);
    painter->setPen(dim);
    painter->setClipRect(lineRect);
    painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, before);
    painter->drawText(
        QRect(matchLeft + matchWidth, lineRect.top(), lineRect.right() - matchLeft - matchWidth + 1, height),
        Qt::AlignLeft | Qt::AlignVCenter, line.mid(start + length));
    painter->setPen(QColor(Qt::black));
    painter->drawText(QRect(matchLeft, lineRect.top(), matchWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                      match);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!index.data(TSearchTab::kMatchLineRole).toString().isEmpty()) {
      size.setHeight(std::max(size.height(), 2 * option.fontMetrics.height() + 2));
    }
    return size;
  }
};

}  // namespace

void TSearchTab::SetCaptions() {
  FSearchButton->setText(Caption("Main.Search.Caption", FSearchButton->text()));
  FShowOption->setToolTip(Caption("Main.Search.Option", FShowOption->toolTip()));
  FTargetLabel->setText(Caption("Main.Search.Target", FTargetLabel->text()));
  FPageName->setText(Caption("Main.Search.PageName", FPageName->text()));
  FContent->setText(Caption("Main.Search.Content", FContent->text()));
  FOptionsLabel->setText(Caption("Main.Search.Options", FOptionsLabel->text()));
  FMatchCase->setText(Caption("Main.Search.MatchCase", FMatchCase->text()));
  FRegex->setText(Caption("Main.Search.Regex", FRegex->text()));
}

TSearchTab::TSearchTab(TWikiSession& session, TWikiSettings& settings)
    : FSession(session),
      FSettings(settings),
      FTab(new QWidget),
      FWord(new QLineEdit),
      FSearchButton(new QPushButton(Caption("Main.Search.Caption", "検索"))),
      FShowOption(new QToolButton),
      FOptionPanel(new QWidget),
      FPageName(new QCheckBox(Caption("Main.Search.PageName", "ページ名"))),
      FContent(new QCheckBox(Caption("Main.Search.Content", "内容"))),
      FMatchCase(new QCheckBox(Caption("Main.Search.MatchCase", "大文字と小文字を区別する"))),
      FRegex(new QCheckBox(Caption("Main.Search.Regex", "正規表現"))),
      FResults(new QListWidget) {
  FWord->setObjectName(QStringLiteral("edtSearch"));
  FResults->setObjectName(QStringLiteral("lsbSearchResult"));
  FShowOption->setText(QStringLiteral("+"));
  FShowOption->setToolTip(Caption("Main.Search.Option", "検索オプション"));

  auto* row = new QHBoxLayout;
  row->addWidget(FWord, 1);
  row->addWidget(FSearchButton);
  row->addWidget(FShowOption);

  auto* options = new QVBoxLayout(FOptionPanel);
  options->setContentsMargins(4, 0, 0, 0);
  FTargetLabel = new QLabel(Caption("Main.Search.Target", "対象"));
  options->addWidget(FTargetLabel);
  options->addWidget(FPageName);
  options->addWidget(FContent);
  FOptionsLabel = new QLabel(Caption("Main.Search.Options", "オプション"));
  options->addWidget(FOptionsLabel);
  options->addWidget(FMatchCase);
  options->addWidget(FRegex);
  FOptionPanel->hide();

  auto* layout = new QVBoxLayout(FTab);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(row);
  layout->addWidget(FOptionPanel);
  layout->addWidget(FResults, 1);

  connect(FSearchButton, &QPushButton::clicked, this, &TSearchTab::actSearchPageExecute);
  connect(FWord, &QLineEdit::returnPressed, this, &TSearchTab::actSearchPageExecute);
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

void TSearchTab::actSearchPageExecute() {
  if (!FSession.IsOpen()) return;
  if (!FPageName->isChecked() && !FContent->isChecked()) {
    ShowInfoMessage(Caption("Main.Message.SelectSearchTarget", "検索対象を選択してください。"), FTab);
    return;
  }
  TPageSearcher& searcher = FSession.Searcher();
  searcher.SetSearchWord(FWord->text().toStdString());
  searcher.SetIsPageNameIncluded(FPageName->isChecked());
  searcher.SetIsContentsIncluded(FContent->isChecked());
  searcher.SetUseRegex(FRegex->isChecked());
  searcher.SetMatchCase(FMatchCase->isChecked());
  emit saveRequested();
  try {
    searcher.Search();
  } catch (const std::exception& e) {
    FillResults();
    ShowErrorMessage(e, FTab);
    return;
  }
  FillResults();
}

void TSearchTab::FillResults() {
  FResults->setUpdatesEnabled(false);
  FResults->clear();
  const TPageSearcher& searcher = FSession.Searcher();
  if (const TDocumentList* results = searcher.SearchResults()) {
    const QString word = QString::fromStdString(searcher.SearchWord());
    for (const auto& page : *results) {
      auto* item = new QListWidgetItem(QString::fromStdString(page->Title()), FResults);
      if (!searcher.IsContentsIncluded()) continue;
      std::optional<TMatchLine> found;
      try {
        found = FirstMatchLine(QString::fromStdString(page->Content()), word, searcher.MatchCase(),
                               searcher.UseRegex());
      } catch (const std::exception&) {
        // A page deleted since the search keeps its title only.
      }
      if (!found) continue;
      item->setData(kMatchLineRole, found->Line);
      item->setData(kMatchStartRole, found->Start);
      item->setData(kMatchLengthRole, found->Length);
    }
  }
  FResults->setUpdatesEnabled(true);
}

void TSearchTab::lsbSearchResultClick(int row) {
  const TPageSearcher& searcher = FSession.Searcher();
  const TDocumentList* results = searcher.SearchResults();
  if (!results || row < 0 || row >= static_cast<int>(results->size())) return;
  const int index = FSession.IndexOfId((*results)[static_cast<std::size_t>(row)].Id());
  if (index < 0) return;
  const QString word =
      searcher.IsContentsIncluded() ? QString::fromStdString(searcher.SearchWord()) : QString();
  emit pageRequested(index, word, searcher.MatchCase(), searcher.UseRegex());
}

}  // namespace brisko
