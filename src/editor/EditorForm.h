#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "conversion/Header.h"
#include "editing/ReplaceRun.h"
#include "storage/Notation.h"

class QListWidget;
class QSplitter;
class QsciScintilla;

namespace brisko {

namespace macros {
class TEditorMacros;
}
class TEditorActions;
class TEditorAttachments;
class TWikiSession;
class TEditorFolding;
class TEditorSearch;
class TfrmEditorFindDialog;
class TfrmEditorReplaceDialog;
class TfrmEditorSettings;
class TfrmReplaceConfirmDialog;
class TSynHighlighter;
class TSynMarkdownSyn;
class TSynPukiWikiSyn;
class TSynTextSyn;
class TWikiSettings;

// The page editor window. Created once; it always holds the current page's text, shown or
// not. It is a top-level window of its own, so the main window and the editor can each lie
// in front; the owner given at creation keeps it alive. The page's headings and the way to
// scan a text for them are handed in by whoever shows the page.
class TfrmEditor : public QMainWindow {
  Q_OBJECT

 public:
  // `settings` is the application's store; it outlives the window.
  explicit TfrmEditor(TWikiSettings& settings, QWidget* owner = nullptr);
  ~TfrmEditor() override;

  QString Content() const;
  // Replaces the text, also of a read-only page, without counting as a change: nothing to
  // undo, not modified, no render of the view.
  void SetContent(const QString& text);
  bool Modified() const;
  void SetModified(bool value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // Live update of the page view on every change.
  bool DoHtmlUpdate() const { return FDoHtmlUpdate; }
  void SetDoHtmlUpdate(bool value) { FDoHtmlUpdate = value; }
  // Chooses the highlighter of the notation.
  void SetNotation(TNotation notation);
  // Macro items follow the notation and the read-only state.
  void SetMacroMenuEnabled();
  TNotation Notation() const { return FNotation; }
  // 1-based line of the caret.
  int CaretLine() const;
  // Whether the caret stands on the text's last line.
  bool CaretOnLastLine() const;

  // The headings of the page as last converted: the table of contents jumps to their lines.
  void SetHeadings(std::vector<THeaderItem> headings) { FHeadings = std::move(headings); }
  const std::vector<THeaderItem>& Headings() const { return FHeadings; }
  // How folding finds the headings of the text being edited (none without it).
  using THeadingScan = std::function<std::vector<THeaderItem>(const std::string& text)>;
  void SetHeadingScan(THeadingScan scan) { FHeadingScan = std::move(scan); }

  void SetTocVisible(bool visible);
  void UpdateToolButton();
  void UpdatePasteAction();
  void UpdateFoldActions();
  void SetCaptions();
  // The light colours, or the dark palette of the dark style.
  void ApplyStyleColors(bool dark);

  // Find and replace.
  void SetFindOptions();
  void SetFindOptionsForPageSearch(const QString& word, bool useRegex, bool matchCase);
  void Find(bool backward);
  void FindOnce();
  // The page search's entry: its word and options, then one search from the caret.
  void FindOnce(const QString& word, bool matchCase, bool regex);
  void Replace();
  // The selected text's area on the screen (the whole width for more than one line); empty
  // when nothing is selected.
  QRect SelectionScreenRect() const;
  // Moves `dialog` above or below the selected text when it would cover it.
  void MoveClearOfSelection(QWidget* dialog) const;
  void UnhighlightSearchText();
  // Who answers the per-match question of a replace (the confirmation dialog by default).
  using TReplaceConfirm = std::function<TReplaceAnswer(const QString& word)>;
  void SetReplaceConfirm(TReplaceConfirm confirm);

  // Folding and wrapping exclude each other: folding on turns wrapping off, and wrapping is
  // refused while folding is on.
  void SetCodeFolding(bool on);
  bool CodeFolding() const;
  void SetOverflowWrap(bool on);
  bool OverflowWrap() const;
  void SetEditorFont(const QFont& font);
  // The font as the settings name it (the shown one may be a stand-in for a missing family).
  const QFont& EditorFont() const { return FEditorFont; }
  bool ShouldScrollToBottom() const { return FShouldScrollToBottom; }
  void SetShouldScrollToBottom(bool value) { FShouldScrollToBottom = value; }

  // Runs the settings dialog; OK applies it.
  void actSettingsExecute();
  // The editor's state into the dialog, and the dialog's choices back into the editor and
  // the settings store.
  void FillSettingsDialog(TfrmEditorSettings& dialog) const;
  void ApplySettingsDialog(const TfrmEditorSettings& dialog);
  void SaveSettings();

  QListWidget* lsbToc() const { return FToc; }
  QsciScintilla* edtMain() const { return FEdit; }
  // Pasted images and dropped files from now on become attachments of the session's current page.
  void EnableAttachments(TWikiSession& session);
  QSplitter* splSide() const { return FSplitter; }
  TEditorActions* Actions() const { return FActions.get(); }
  TfrmEditorFindDialog* FindDialog() const { return FFindDialog; }
  TfrmEditorReplaceDialog* ReplaceDialog() const { return FReplaceDialog; }
  TfrmReplaceConfirmDialog* ReplaceConfirmDialog() const { return FReplaceConfirmDialog; }
  TSynHighlighter* Highlighter() const { return FHighlighter; }
  TEditorSearch* Search() const { return FSearch; }
  TEditorFolding* Folding() const { return FFolding; }

 signals:
  // The text changed while live updates are on; the main window restarts its update timer.
  void contentChanged();
  void caretMoved();
  // The window closes: the main window saves the text.
  void closing();
  // A heading of the editor's table of contents was chosen and the page view is to follow
  // (its own list selects the same row).
  void tocClicked(int index);
  // The notation rules were asked for.
  void notationHelpRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWikiSettings& FSettings;
  // Loads the macros once, on the first activation.
  void FirstActivation();
  // Keys of the text component that the window's actions take over.
  void ReleaseComponentKeys(const QList<QKeySequence>& shortcuts);
  void BuildEditor();
  void ConnectActions();
  void LoadSettings();
  void ApplyAppearance();
  void SetHighlighter(TSynHighlighter* highlighter);
  void edtMainChange();
  void CharAdded(int character);
  void CopyToClipboard();
  void PasteFromClipboard();
  void lsbTocClick(int index);
  void UpdateLineNumberWidth();
  void ShowFindDialog();
  void ShowReplaceDialog();

  QsciScintilla* FEdit;
  QListWidget* FToc;
  QSplitter* FSplitter;
  std::unique_ptr<TEditorActions> FActions;
  TEditorSearch* FSearch;
  TEditorFolding* FFolding;
  TfrmEditorFindDialog* FFindDialog;
  TfrmEditorReplaceDialog* FReplaceDialog;
  TfrmReplaceConfirmDialog* FReplaceConfirmDialog;
  TSynTextSyn* SynTextSyn;
  TSynMarkdownSyn* SynMarkdownSyn;
  TSynPukiWikiSyn* SynPukiWikiSyn;
  TSynHighlighter* FHighlighter = nullptr;
  std::vector<THeaderItem> FHeadings;
  THeadingScan FHeadingScan;
  TReplaceConfirm FReplaceConfirm;

  QFont FEditorFont;
  QString FClipText;
  bool FIsEmptyCopy = false;
  bool FDoHtmlUpdate = true;
  bool FForcedModified = false;
  bool FSettingContent = false;
  bool FIsFirst = true;
  macros::TEditorMacros* FMacros = nullptr;
  bool FDark = false;
  bool FShouldScrollToBottom = true;
  bool FCodeFolding = false;
  bool FCompleteBrackets = true;
  bool FCompleteQuotes = true;
  TNotation FNotation = TNotation::Text;
  TEditorAttachments* FAttachments = nullptr;
};

}  // namespace brisko
