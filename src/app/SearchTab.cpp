#include "app/SearchTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/MessageBoxes.h"
#include "storage/Document.h"
#include "storage/PageSearcher.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "wiki/WikiSession.h"

namespace brisko {

TSearchTab::TSearchTab(TWikiSession& session)
    : FSession(session),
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
  options->addWidget(new QLabel(Caption("Main.Search.Target", "対象")));
  options->addWidget(FPageName);
  options->addWidget(FContent);
  options->addWidget(new QLabel(Caption("Main.Search.Options", "オプション")));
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
}

void TSearchTab::RestoreSettings() {
  FPageName->setChecked(TWikiSettings::PageSearchPageName());
  FContent->setChecked(TWikiSettings::PageSearchContent());
  FRegex->setChecked(TWikiSettings::PageSearchRegex());
  FMatchCase->setChecked(TWikiSettings::PageSearchMatchCase());
}

void TSearchTab::StoreSettings() const {
  TWikiSettings::SetPageSearchPageName(FPageName->isChecked());
  TWikiSettings::SetPageSearchContent(FContent->isChecked());
  TWikiSettings::SetPageSearchRegex(FRegex->isChecked());
  TWikiSettings::SetPageSearchMatchCase(FMatchCase->isChecked());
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
    ShowErrorMessage(QString::fromStdString(e.what()), FTab);
    return;
  }
  FillResults();
}

void TSearchTab::FillResults() {
  FResults->setUpdatesEnabled(false);
  FResults->clear();
  if (const TDocumentList* results = FSession.Searcher().SearchResults()) {
    for (const auto& page : *results) FResults->addItem(QString::fromStdString(page->Title()));
  }
  FResults->setUpdatesEnabled(true);
}

void TSearchTab::lsbSearchResultClick(int row) {
  const TPageSearcher& searcher = FSession.Searcher();
  const TDocumentList* results = searcher.SearchResults();
  if (!results || row < 0 || row >= static_cast<int>(results->size())) return;
  const int index = FSession.IndexOfId((*results)[static_cast<std::size_t>(row)].Id());
  if (index < 0) return;
  const QString word = searcher.IsContentsIncluded() ? QString::fromStdString(searcher.SearchWord()) : QString();
  emit pageRequested(index, word, searcher.MatchCase(), searcher.UseRegex());
}

}  // namespace brisko
