// The editor window's settings: loading and saving them, the settings dialog, and the
// font and colours they give the text.
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>

#include "editing/TabWidth.h"
#include "editor/EditorActions.h"
#include "editor/EditorFolding.h"
#include "editor/EditorFont.h"
#include "editor/EditorForm.h"
#include "editor/EditorSettings.h"
#include "editor/SynHighlighter.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {

namespace {

using Sci = QsciScintillaBase;

const QColor kDarkText(250, 250, 250);
const QColor kDarkPaper(18, 18, 18);

}  // namespace

void TfrmEditor::LoadSettings() {
  int left = 0, top = 0, width = 800, height = 600, tabWidth = 4, tocWidth = 200;
  QFont font = FontFromSettings(QStringLiteral("BIZ UDゴシック"), 12, 0);
  bool lineNumbers = false, lineBreaks = false, whiteSpace = false, wrap = false, showToc = true,
       autoIndent = true;
  try {
    height = FSettings.FormEditorHeight();
    left = FSettings.FormEditorLeft();
    top = FSettings.FormEditorTop();
    width = FSettings.FormEditorWidth();
    font = FontFromSettings(QString::fromStdString(FSettings.FontName()), FSettings.FontSize(),
                            FSettings.FontStyle());
    lineNumbers = FSettings.ShowLineNumber();
    lineBreaks = FSettings.ShowLineBreak();
    whiteSpace = FSettings.ShowWhiteSpace();
    wrap = FSettings.OverflowWrap();
    tabWidth = FSettings.TabWidth();
    autoIndent = FSettings.AutoIndent();
    FCompleteBrackets = FSettings.CompleteBrackets();
    FCompleteQuotes = FSettings.CompleteQuotes();
    tocWidth = FSettings.TocWidth();
    showToc = FSettings.ShowToc();
    FShouldScrollToBottom = FSettings.ScrollToBottom();
    FCodeFolding = FSettings.CodeFolding();
  } catch (const std::exception&) {
    // Without a settings store the editor opens with the defaults.
  }
  move(left, top);
  resize(std::max(width, 200), std::max(height, 150));
  FEditorFont = font;
  FEdit->setMarginWidth(0, lineNumbers ? 1 : 0);
  UpdateLineNumberWidth();
  FEdit->setEolVisibility(lineBreaks);
  FEdit->setWhitespaceVisibility(whiteSpace ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
  SetOverflowWrap(wrap);
  FEdit->setTabWidth(std::clamp(tabWidth, 1, 256));
  FEdit->setAutoIndent(autoIndent);
  FSplitter->setSizes({std::max(tocWidth, 20), std::max(this->width() - tocWidth, 100)});
  SetTocVisible(showToc);
  ApplyAppearance();
}

void TfrmEditor::SaveSettings() {
  try {
    FSettings.SetFormEditorHeight(height());
    FSettings.SetFormEditorLeft(x());
    FSettings.SetFormEditorTop(y());
    FSettings.SetFormEditorWidth(width());
    FSettings.SetFontName(FEditorFont.family().toStdString());
    FSettings.SetFontSize(FEditorFont.pointSize());
    FSettings.SetFontStyle(FontStyleBits(FEditorFont));
    FSettings.SetShowLineNumber(FEdit->marginWidth(0) > 0);
    FSettings.SetShowLineBreak(FEdit->eolVisibility());
    FSettings.SetShowWhiteSpace(FEdit->whitespaceVisibility() != QsciScintilla::WsInvisible);
    FSettings.SetOverflowWrap(OverflowWrap());
    FSettings.SetCodeFolding(FCodeFolding);
    FSettings.SetTabWidth(FEdit->tabWidth());
    if (FToc->isVisible() || !isVisible()) FSettings.SetTocWidth(FToc->width());
    FSettings.SetAutoIndent(FEdit->autoIndent());
    FSettings.SetCompleteBrackets(FCompleteBrackets);
    FSettings.SetCompleteQuotes(FCompleteQuotes);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()), this);
  }
}

void TfrmEditor::ApplyStyleColors(bool dark) {
  FDark = dark;
  ApplyAppearance();
}

void TfrmEditor::ApplyAppearance() {
  const QColor text = FDark ? kDarkText : QColor(Qt::black);
  const QColor paper = FDark ? kDarkPaper : QColor(Qt::white);
  const QFont shown = DisplayFont(FEditorFont);
  for (TSynHighlighter* highlighter :
       {static_cast<TSynHighlighter*>(SynTextSyn), static_cast<TSynHighlighter*>(SynMarkdownSyn),
        static_cast<TSynHighlighter*>(SynPukiWikiSyn)}) {
    highlighter->ApplyAppearance(shown, FDark, text, paper);
  }
  FEdit->setColor(text);
  FEdit->setPaper(paper);
  QFont gutter = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  gutter.setPointSizeF(std::max(6.0, shown.pointSizeF() * 0.85));
  FEdit->setMarginsFont(gutter);
  FEdit->setMarginsForegroundColor(FDark ? QColor(240, 240, 240) : QColor(0, 0, 255));
  FEdit->setMarginsBackgroundColor(FDark ? QColor(51, 51, 51) : QColor(244, 244, 244));
  FEdit->setFoldMarginColors(FDark ? QColor(51, 51, 51) : QColor(244, 244, 244),
                             FDark ? QColor(51, 51, 51) : QColor(244, 244, 244));
  FEdit->setSelectionBackgroundColor(FDark ? QColor(185, 209, 234) : QColor(173, 214, 255));
  if (FDark) {
    FEdit->setSelectionForegroundColor(kDarkPaper);
  } else {
    FEdit->resetSelectionForegroundColor();
  }
  FEdit->setCaretForegroundColor(text);
  FEdit->setCaretLineBackgroundColor(FDark ? QColor(34, 34, 38) : QColor(243, 246, 252));
  FEdit->setMatchedBraceForegroundColor(FDark ? QColor(255, 165, 0) : QColor(0, 0, 205));
  FEdit->setMatchedBraceBackgroundColor(FDark ? QColor(60, 60, 60) : QColor(220, 230, 250));
  FEdit->setUnmatchedBraceForegroundColor(QColor(255, 0, 0));
  FEdit->setUnmatchedBraceBackgroundColor(paper);
  FEdit->setWhitespaceForegroundColor(QColor(100, 149, 237));
  FEdit->SendScintilla(Sci::SCI_STYLESETBOLD, static_cast<unsigned long>(QsciScintillaBase::STYLE_BRACEBAD),
                       1L);
  FActions->SetIconColour(palette().color(QPalette::WindowText));
  UpdateLineNumberWidth();
}

void TfrmEditor::actSettingsExecute() {
  TfrmEditorSettings dialog(this);
  FillSettingsDialog(dialog);
  dialog.SetCaptions();
  if (dialog.exec() != QDialog::Accepted) return;
  ApplySettingsDialog(dialog);
}

void TfrmEditor::FillSettingsDialog(TfrmEditorSettings& dialog) const {
  dialog.SetSelectedFont(FEditorFont);
  dialog.ckbShowLineNumber->setChecked(FEdit->marginWidth(0) > 0);
  dialog.ckbShowWhiteSpace->setChecked(FEdit->whitespaceVisibility() != QsciScintilla::WsInvisible);
  dialog.ckbShowEnter->setChecked(FEdit->eolVisibility());
  dialog.ckbOverflowWrap->setChecked(OverflowWrap());
  dialog.ckbCodeFolding->setChecked(FCodeFolding);
  dialog.edtTabWidth->setText(QString::number(FEdit->tabWidth()));
  bool showToc = true, scrollMainView = true, scrollWhenEditing = true;
  try {
    showToc = FSettings.ShowToc();
    scrollMainView = FSettings.ScrollMainView();
    scrollWhenEditing = FSettings.ScrollMainViewWhenEditing();
  } catch (const std::exception&) {
  }
  dialog.ckbShowToc->setChecked(showToc);
  dialog.ckbScrollMainView->setChecked(scrollMainView);
  dialog.ckbScrollMainViewWhenEditing->setChecked(scrollWhenEditing);
  dialog.ckbAutoIndent->setChecked(FEdit->autoIndent());
  dialog.ckbScrollToBottomMainView->setChecked(FShouldScrollToBottom);
  dialog.ckbCompleteBrackets->setChecked(FCompleteBrackets);
  dialog.ckbCompleteQuotes->setChecked(FCompleteQuotes);
}

void TfrmEditor::ApplySettingsDialog(const TfrmEditorSettings& dialog) {
  if (dialog.ckbOverflowWrap->isChecked() && dialog.ckbCodeFolding->isChecked()) {
    ShowInfoMessage(Caption(captions::EditorMessageEablingFolding), this);
  }
  SetEditorFont(dialog.SelectedFont());
  FEdit->setMarginWidth(0, dialog.ckbShowLineNumber->isChecked() ? 1 : 0);
  UpdateLineNumberWidth();
  FEdit->setEolVisibility(dialog.ckbShowEnter->isChecked());
  FEdit->setWhitespaceVisibility(dialog.ckbShowWhiteSpace->isChecked() ? QsciScintilla::WsVisible
                                                                       : QsciScintilla::WsInvisible);
  SetCodeFolding(dialog.ckbCodeFolding->isChecked());
  SetOverflowWrap(dialog.ckbOverflowWrap->isChecked());
  FEdit->setTabWidth(TabWidthFromText(dialog.edtTabWidth->text().toStdString(), FEdit->tabWidth()));
  SetTocVisible(dialog.ckbShowToc->isChecked());
  FEdit->setAutoIndent(dialog.ckbAutoIndent->isChecked());
  FCompleteBrackets = dialog.ckbCompleteBrackets->isChecked();
  FCompleteQuotes = dialog.ckbCompleteQuotes->isChecked();
  FShouldScrollToBottom = dialog.ckbScrollToBottomMainView->isChecked();
  try {
    FSettings.SetShowToc(dialog.ckbShowToc->isChecked());
    FSettings.SetScrollMainView(dialog.ckbScrollMainView->isChecked());
    FSettings.SetScrollMainViewWhenEditing(dialog.ckbScrollMainViewWhenEditing->isChecked());
    FSettings.SetScrollToBottom(FShouldScrollToBottom);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()), this);
  }
  SaveSettings();
  UpdateFoldActions();
}

}  // namespace brisko
