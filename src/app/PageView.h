#pragma once

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/rules/ContentPatch.h"
#include "storage/Notation.h"
#include "wiki/PageRenderer.h"

class QAction;
class QListWidget;
class QTimer;
class QToolBar;
class QWidget;
class QsciScintilla;

namespace brisko {

class TCustomBrowser;
class TfrmEditor;
class TResourceFolder;
class TWikiSession;
class TWikiSettings;

// The page view of the main window: the web view with the generated page, the HTML source
// tab, the table of contents and the live update while the page is edited.
class TPageView : public QObject {
  Q_OBJECT

 public:
  TPageView(TWikiSession& session, TWikiSettings& settings, TfrmEditor& editor, const QString& appFolder,
            const QString& userDataFolder);
  ~TPageView() override;

  TCustomBrowser* brwMain() const { return FBrowser; }
  QsciScintilla* edtHtml() const { return FHtml; }
  QWidget* tbsSource() const { return FSourceTab; }
  QListWidget* lsbToc() const { return FToc; }
  QTimer* timHtmlUpdate() const { return FHtmlUpdateTimer; }
  // The headings of the last conversion shown, as the table of contents lists them.
  const std::vector<THeaderItem>& Headings() const { return FHeadings; }
  // The headings `text` would have in the notation of the page shown (none before the first
  // render), found without touching what the view shows.
  std::vector<THeaderItem> ScanHeadings(const std::string& text);
  // The template and design folders the view renders with (owned by the window; may be null).
  void SetResourceFolders(const TResourceFolder* templates, const TResourceFolder* designs);

  // The copy action of the HTML source tab: its tool bar, its context menu and its key.
  void AttachCopyHtmlAction(QAction* action);
  void ReloadContent();
  void ClearView();
  // Rebuilds both tables of contents from the last conversion's headings.
  void UpdateToc();
  void UpdateCopyHtmlAction();
  // Scrolls the view to the heading at `index` of the last conversion's headings.
  void ScrollToHeading(int index);
  // The editor's text changed: the view follows after the pause.
  void RestartHtmlUpdate();
  bool ShouldScrollToBottom() const { return FShouldScrollToBottom; }
  void SetShouldScrollToBottom(bool value) { FShouldScrollToBottom = value; }

 signals:
  // An in-place update has been applied by the view (tests wait for it).
  void contentUpdated();
  // A page was rendered with the converter of `notation`.
  void notationShown(TNotation notation);
  // A render ended (the captions follow the current page).
  void rendered();

 private:
  void HtmlUpdateTick();
  // Renders the current page into a new document, with `text` in place of its saved text.
  void RenderPage(const std::string* text);
  // The whole content is replaced by what the last update converted; a document still loading
  // is replaced by a new one instead, as its parser would add the rest of the old page after it.
  void ReplaceWholeContent(bool scrollToBottom, unsigned generation);
  void CopyHtml();
  // The view now shows `html` as the content element's markup, after a line break when `leadingBreak`
  // (none: unknown, replace it whole).
  void SetShownContent(std::optional<std::string> html, bool leadingBreak = false);
  void ContentApplied();
  // The HTML source tab follows the view only while it is seen: highlighting a large page costs.
  void ShowHtmlSource(std::string html);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TWikiSession& FSession;
  TWikiSettings& FSettings;
  TfrmEditor& FEditor;
  QString FAppFolder;
  const TResourceFolder* FTemplate = nullptr;
  const TResourceFolder* FDesign = nullptr;
  QAction* FCopyHtml = nullptr;
  std::unique_ptr<TPageRenderer> FRenderer;
  std::vector<THeaderItem> FHeadings;
  TCustomBrowser* FBrowser;
  QsciScintilla* FHtml;
  QWidget* FSourceTab;
  QToolBar* FHtmlToolBar;
  QListWidget* FToc;
  QTimer* FHtmlUpdateTimer;
  bool FShouldScrollToBottom = false;
  bool FUpdateHtml = false;
  std::string FShownHtml;
  std::optional<std::vector<TNodeSpan>> FShownNodes;
  bool FShownLeadingBreak = false;
  int FUpdatesInFlight = 0;
  unsigned FGeneration = 0;
  std::optional<std::string> FPendingHtmlSource;
  // The generated document being loaded, empty once it has finished.
  QUrl FLoadingUrl;
};

}  // namespace brisko
