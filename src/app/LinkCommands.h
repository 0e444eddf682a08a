#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "wiki/NavigationHistory.h"

class QAction;
class QListWidget;
class QMenu;
class QListWidgetItem;
class QTimer;

namespace brisko {

class IMainWindow;
class TfrmQuickSwitcher;

// The main window's side of the links between pages: the backlinks tab, back and forward through
// the pages shown, the quick switcher, links to pages that do not exist yet, and what rename and
// delete say about the links they touch.
class TLinkCommands : public QObject {
  Q_OBJECT

 public:
  explicit TLinkCommands(IMainWindow& main);
  ~TLinkCommands() override;

  QListWidget* lsbBacklinks() const { return FBacklinks; }
  QAction* actBack() const { return FBack; }
  QAction* actForward() const { return FForward; }
  QAction* actQuickSwitcher() const { return FQuickSwitch; }
  TfrmQuickSwitcher* QuickSwitcher() const { return FSwitcherForm; }
  const TNavigationHistory& History() const { return FHistory; }

  // Renames the current page to `title`, offering first to rewrite the links of other pages to it.
  // False when the rename failed (the error was shown).
  bool RenameCurrentPage(const std::string& title);
  // The delete question for the current page, with the number of pages linking to it.
  QString DeleteQuestion() const;

  // Opens the page with the given id, at the heading with anchor `headingId` when not empty.
  void OpenPage(std::int32_t pageId, const std::string& headingId = {});
  void GoBack();
  void GoForward();

 signals:
  // The backlinks list was filled again (tests wait for it).
  void backlinksRefreshed();
  // The view marked the links to missing pages of the shown document.
  void missingLinksMarked(int count);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void SetCaptions();
  void PageRendered();
  void AfterPageShown();
  void FollowWiki();
  // Pages were deleted: they leave the history.
  void PagesRemoved();
  void UpdateNavigationActions();
  void RefreshBacklinksSoon();
  void RefreshBacklinks();
  void BacklinkChosen(QListWidgetItem* item);
  void MarkMissingLinks(const std::string& text);
  void PageLinkClicked(const QString& href);
  void ShowQuickSwitcher();
  void Navigate(std::optional<std::string> title);
  void ScrollToPendingHeading();
  void BuildIndexStep();

  IMainWindow& FMain;
  QListWidget* FBacklinks;
  QAction* FBack = nullptr;
  QAction* FForward = nullptr;
  QAction* FQuickSwitch = nullptr;
  QMenu* FGoMenu = nullptr;
  TfrmQuickSwitcher* FSwitcherForm = nullptr;
  // Builds the link index a slice at a time once the first page of a wiki is shown.
  QTimer* FIndexBuilder;
  TNavigationHistory FHistory;
  std::filesystem::path FHistoryWiki;
  bool FBacklinksStale = true;
  // The quick switcher's titles and headings are read again only after pages changed.
  bool FSwitchItemsStale = true;
  bool FRefreshQueued = false;
  // What to do once the chosen page is shown: select a line in the editor, scroll to a heading.
  struct TPendingLine {
    std::int32_t PageId = -1;
    int Line = 0;
    std::size_t Column = 0;
    std::size_t Length = 0;
  };
  std::optional<TPendingLine> FPendingLine;
  std::string FPendingHeading;
};

}  // namespace brisko
