#include "editor/EditorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include "app/MainForm.h"
#include "app/MessageBoxes.h"
#include "app/PageView.h"
#include "editor/EditorActions.h"
#include "editor/EditorCaption.h"
#include "editor/EditorFindDialog.h"
#include "editor/EditorFolding.h"
#include "editor/EditorReplaceDialog.h"
#include "editor/EditorSearch.h"
#include "editor/EditorSettings.h"
#include "editing/TabWidth.h"
#include "editor/ReplaceConfirmDialog.h"
#include "editor/SynHighlighter.h"
#include "macros/ui/EditorMacros.h"
#include "macros/ui/MacroMenus.h"
#include "storage/WikiSettings.h"
#include "wiki/AppFolder.h"

namespace brisko {

namespace {

using Sci = QsciScintillaBase;

// Deletes a top-level window together with the object that owns it.
class TOwnedWindow : public QObject {
 public:
  TOwnedWindow(QObject* owner, QWidget* window) : QObject(owner), FWindow(window) {}
  ~TOwnedWindow() override { delete FWindow.data(); }

 private:
  QPointer<QWidget> FWindow;
};

QFont FontFromSettings(const QString& name, int size, int style) {
  QFont font(name);
  font.setPointSize(std::max(1, size));
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  return font;
}

int FontStyleBits(const QFont& font) {
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

// The font shown for the chosen one: a missing family gives way to an installed fixed-pitch
// font that also has Japanese glyphs.
QFont DisplayFont(const QFont& chosen) {
  if (QFontDatabase::hasFamily(chosen.family())) return chosen;
  QFont shown = chosen;
  const QString cjkMono = QStringLiteral("Noto Sans Mono CJK JP");
  shown.setFamily(QFontDatabase::hasFamily(cjkMono) ? cjkMono : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  return shown;
}

bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const QColor kDarkText(250, 250, 250);
const QColor kDarkPaper(18, 18, 18);

}  // namespace

TfrmEditor::TfrmEditor(QWidget* owner)
    : QMainWindow(nullptr),
      FEdit(new QsciScintilla),
      FToc(new QListWidget),
      FSplitter(new QSplitter),
      FMain(qobject_cast<TfrmMain*>(owner)) {
  setObjectName(QStringLiteral("frmEditor"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowTitle(QStringLiteral("Brisko"));
  if (owner) new TOwnedWindow(owner, this);
  BuildEditor();
  FActions = std::make_unique<TEditorActions>(this);
  FActions->SetShortcutsActive(false);
  // The component's own keys give way to the actions (its Ctrl+Y among them).
  ReleaseComponentKeys(FActions->AllShortcuts());
  FFindDialog = new TfrmEditorFindDialog(this);
  FReplaceDialog = new TfrmEditorReplaceDialog(this);
  FReplaceConfirmDialog = new TfrmReplaceConfirmDialog(this);
  FSearch = new TEditorSearch(FEdit, this);
  FFolding = new TEditorFolding(FEdit, [this]() -> TWikiConverter* { return FMain ? FMain->GetWikiConverter() : nullptr; });
  FMacros = new macros::TEditorMacros(this, FEdit, FActions->mniToolMacro, FActions->mniMacro);
  SynTextSyn = new TSynTextSyn(this);
  SynMarkdownSyn = new TSynMarkdownSyn(this);
  SynPukiWikiSyn = new TSynPukiWikiSyn(this);
  ConnectActions();
  LoadSettings();
  SetHighlighter(SynTextSyn);
  UpdateToolButton();
  UpdateFoldActions();
}

TfrmEditor::~TfrmEditor() { FEdit->setLexer(nullptr); }

void TfrmEditor::BuildEditor() {
  FEdit->setObjectName(QStringLiteral("edtMain"));
  FToc->setObjectName(QStringLiteral("lsbToc"));
  FSplitter->setObjectName(QStringLiteral("splSide"));
  FSplitter->addWidget(FToc);
  FSplitter->addWidget(FEdit);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setChildrenCollapsible(false);
  setCentralWidget(FSplitter);

  FEdit->setUtf8(true);
  FEdit->setEolMode(QsciScintilla::EolWindows);
  FEdit->setEdgeMode(QsciScintilla::EdgeNone);
  FEdit->setFrameShape(QFrame::NoFrame);
  FEdit->setIndentationGuides(false);
  FEdit->setIndentationsUseTabs(true);
  FEdit->setTabIndents(false);
  FEdit->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  FEdit->setCaretLineVisible(true);
  FEdit->setCaretWidth(2);
  FEdit->setFolding(QsciScintilla::NoFoldStyle, TEditorFolding::kFoldMargin);
  FEdit->setMarginType(0, QsciScintilla::NumberMargin);
  FEdit->setMarginWidth(0, 0);
  FEdit->setMarginWidth(1, 0);
  FEdit->SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, 6L);
  FEdit->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 1UL);
  FEdit->SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1UL);
  FEdit->setContextMenuPolicy(Qt::NoContextMenu);
  FEdit->viewport()->installEventFilter(this);
  FEdit->installEventFilter(this);
}

void TfrmEditor::ConnectActions() {
  TEditorActions& a = *FActions;
  connect(a.actUndo, &QAction::triggered, this, [this] {
    FEdit->undo();
    UpdateToolButton();
  });
  connect(a.actRedo, &QAction::triggered, this, [this] {
    FEdit->redo();
    UpdateToolButton();
  });
  connect(a.actCut, &QAction::triggered, this, [this] {
    FEdit->cut();
    UpdateToolButton();
  });
  connect(a.actCopy, &QAction::triggered, this, &TfrmEditor::CopyToClipboard);
  connect(a.actPaste, &QAction::triggered, this, [this] {
    PasteFromClipboard();
    UpdateToolButton();
  });
  connect(a.actDelete, &QAction::triggered, this, [this] {
    FEdit->removeSelectedText();
    UpdateToolButton();
  });
  connect(a.actFind, &QAction::triggered, this, &TfrmEditor::ShowFindDialog);
  connect(a.actFindNext, &QAction::triggered, this, [this] { Find(false); });
  connect(a.actFindPrevious, &QAction::triggered, this, [this] { Find(true); });
  connect(a.actRemoveFindMark, &QAction::triggered, this, &TfrmEditor::UnhighlightSearchText);
  connect(a.actReplace, &QAction::triggered, this, &TfrmEditor::ShowReplaceDialog);
  connect(a.actFoldNearest, &QAction::triggered, FFolding, &TEditorFolding::FoldNearest);
  connect(a.actFoldAll, &QAction::triggered, FFolding, &TEditorFolding::FoldAll);
  connect(a.actUnfoldNearest, &QAction::triggered, FFolding, &TEditorFolding::UnfoldNearest);
  connect(a.actUnfoldAll, &QAction::triggered, FFolding, &TEditorFolding::UnfoldAll);
  connect(a.actSettings, &QAction::triggered, this, &TfrmEditor::actSettingsExecute);
  connect(a.actHelpNotaion, &QAction::triggered, this, &TfrmEditor::notationHelpRequested);
  connect(a.mniPageClose, &QAction::triggered, this, &QWidget::close);

  connect(FFindDialog, &TfrmEditorFindDialog::findNextClicked, this, [this] {
    SetFindOptions();
    Find(FFindDialog->rdbUp->isChecked());
  });
  connect(FReplaceDialog, &TfrmEditorReplaceDialog::executeClicked, this, &TfrmEditor::Replace);
  auto refocus = [this] {
    if (!isVisible()) return;
    activateWindow();
    FEdit->setFocus();
  };
  connect(FFindDialog, &TfrmEditorFindDialog::closed, this, refocus);
  connect(FReplaceDialog, &TfrmEditorReplaceDialog::closed, this, refocus);

  connect(FEdit, &QsciScintilla::textChanged, this, &TfrmEditor::edtMainChange);
  connect(FEdit, &QsciScintilla::cursorPositionChanged, this, &TfrmEditor::caretMoved);
  connect(FEdit, &QsciScintilla::selectionChanged, this, &TfrmEditor::UpdateToolButton);
  connect(FEdit, &QsciScintilla::linesChanged, this, &TfrmEditor::UpdateLineNumberWidth);
  connect(FEdit, &QsciScintillaBase::SCN_CHARADDED, this, &TfrmEditor::CharAdded);
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmEditor::UpdatePasteAction);
  connect(FToc, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { lsbTocClick(FToc->row(item)); });
}

void TfrmEditor::LoadSettings() {
  int left = 0, top = 0, width = 800, height = 600, tabWidth = 4, tocWidth = 200;
  QFont font = FontFromSettings(QStringLiteral("BIZ UDゴシック"), 12, 0);
  bool lineNumbers = false, lineBreaks = false, whiteSpace = false, wrap = false, showToc = true, autoIndent = true;
  try {
    height = TWikiSettings::FormEditorHeight();
    left = TWikiSettings::FormEditorLeft();
    top = TWikiSettings::FormEditorTop();
    width = TWikiSettings::FormEditorWidth();
    font = FontFromSettings(QString::fromStdString(TWikiSettings::FontName()), TWikiSettings::FontSize(),
                            TWikiSettings::FontStyle());
    lineNumbers = TWikiSettings::ShowLineNumber();
    lineBreaks = TWikiSettings::ShowLineBreak();
    whiteSpace = TWikiSettings::ShowWhiteSpace();
    wrap = TWikiSettings::OverflowWrap();
    tabWidth = TWikiSettings::TabWidth();
    autoIndent = TWikiSettings::AutoIndent();
    FCompleteBrackets = TWikiSettings::CompleteBrackets();
    FCompleteQuotes = TWikiSettings::CompleteQuotes();
    tocWidth = TWikiSettings::TocWidth();
    showToc = TWikiSettings::ShowToc();
    FShouldScrollToBottom = TWikiSettings::ScrollToBottom();
    FCodeFolding = TWikiSettings::CodeFolding();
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
    TWikiSettings::SetFormEditorHeight(height());
    TWikiSettings::SetFormEditorLeft(x());
    TWikiSettings::SetFormEditorTop(y());
    TWikiSettings::SetFormEditorWidth(width());
    TWikiSettings::SetFontName(FEditorFont.family().toStdString());
    TWikiSettings::SetFontSize(FEditorFont.pointSize());
    TWikiSettings::SetFontStyle(FontStyleBits(FEditorFont));
    TWikiSettings::SetShowLineNumber(FEdit->marginWidth(0) > 0);
    TWikiSettings::SetShowLineBreak(FEdit->eolVisibility());
    TWikiSettings::SetShowWhiteSpace(FEdit->whitespaceVisibility() != QsciScintilla::WsInvisible);
    TWikiSettings::SetOverflowWrap(OverflowWrap());
    TWikiSettings::SetCodeFolding(FCodeFolding);
    TWikiSettings::SetTabWidth(FEdit->tabWidth());
    if (FToc->isVisible() || !isVisible()) TWikiSettings::SetTocWidth(FToc->width());
    TWikiSettings::SetAutoIndent(FEdit->autoIndent());
    TWikiSettings::SetCompleteBrackets(FCompleteBrackets);
    TWikiSettings::SetCompleteQuotes(FCompleteQuotes);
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
  for (TSynHighlighter* highlighter : {static_cast<TSynHighlighter*>(SynTextSyn), static_cast<TSynHighlighter*>(SynMarkdownSyn),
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
  FEdit->setFoldMarginColors(FDark ? QColor(51, 51, 51) : QColor(244, 244, 244), FDark ? QColor(51, 51, 51) : QColor(244, 244, 244));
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
  FEdit->SendScintilla(Sci::SCI_STYLESETBOLD, static_cast<unsigned long>(QsciScintillaBase::STYLE_BRACEBAD), 1L);
  FActions->SetIconColour(palette().color(QPalette::WindowText));
  UpdateLineNumberWidth();
}

void TfrmEditor::SetHighlighter(TSynHighlighter* highlighter) {
  if (FHighlighter == highlighter) return;
  FHighlighter = highlighter;
  FEdit->setLexer(highlighter);
  ApplyAppearance();
}

void TfrmEditor::SetNotation(TNotation notation) {
  FNotation = notation;
  switch (notation) {
    case TNotation::Text:
      SetHighlighter(SynTextSyn);
      break;
    case TNotation::Markdown:
      SetHighlighter(SynMarkdownSyn);
      break;
    case TNotation::Pukiwiki:
      SetHighlighter(SynPukiWikiSyn);
      break;
  }
  FFolding->TextChanged();
  SetMacroMenuEnabled();
}

void TfrmEditor::SetMacroMenuEnabled() { FMacros->SetMacroMenuEnabled(FNotation, ReadOnly()); }

void TfrmEditor::ReleaseComponentKeys(const QList<QKeySequence>& shortcuts) {
  QsciCommandSet* commands = FEdit->standardCommands();
  for (const QKeySequence& sequence : shortcuts) {
    if (sequence.isEmpty()) continue;
    const int key = sequence[0].toCombined();
    for (QsciCommand* command : commands->commands()) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
}

void TfrmEditor::FirstActivation() {
  if (!FIsFirst) return;
  FIsFirst = false;
  FMacros->LoadMacros((AppFolder() / "macro").string());
  // Macro shortcuts such as Ctrl+/ would otherwise move the caret by word parts.
  ReleaseComponentKeys(FMacros->Menus().Shortcuts());
  SetMacroMenuEnabled();
}

QString TfrmEditor::Content() const { return FEdit->text(); }

void TfrmEditor::SetContent(const QString& text) {
  FSettingContent = true;
  // A read-only document refuses every change, this one included.
  const bool readOnly = FEdit->isReadOnly();
  if (readOnly) FEdit->setReadOnly(false);
  FEdit->setText(text);
  FEdit->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  FEdit->setModified(false);
  FForcedModified = false;
  if (readOnly) FEdit->setReadOnly(true);
  FEdit->setCursorPosition(0, 0);
  FSettingContent = false;
  UpdateToolButton();
}

bool TfrmEditor::Modified() const { return FForcedModified || FEdit->isModified(); }

void TfrmEditor::SetModified(bool value) {
  // The component can only clear its flag (by marking a save point).
  FForcedModified = value;
  if (!value) FEdit->setModified(false);
}

bool TfrmEditor::ReadOnly() const { return FEdit->isReadOnly(); }

void TfrmEditor::SetReadOnly(bool value) {
  FEdit->setReadOnly(value);
  UpdateToolButton();
  SetMacroMenuEnabled();
}

int TfrmEditor::CaretLine() const {
  int line = 0;
  int index = 0;
  FEdit->getCursorPosition(&line, &index);
  return line + 1;
}

bool TfrmEditor::CaretOnLastLine() const { return CaretLine() == FEdit->lines(); }

void TfrmEditor::SetTocVisible(bool visible) { FToc->setVisible(visible); }

void TfrmEditor::UpdateToolButton() {
  const bool readOnly = FEdit->isReadOnly();
  const bool selected = FEdit->hasSelectedText();
  FActions->actCut->setEnabled(selected && !readOnly);
  FActions->actDelete->setEnabled(selected && !readOnly);
  FActions->actUndo->setEnabled(FEdit->isUndoAvailable());
  FActions->actRedo->setEnabled(FEdit->isRedoAvailable());
  UpdatePasteAction();
  FActions->actReplace->setEnabled(!readOnly);
}

void TfrmEditor::UpdatePasteAction() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  FActions->actPaste->setEnabled(data && data->hasText() && !FEdit->isReadOnly());
}

void TfrmEditor::UpdateFoldActions() {
  const bool on = FFolding->Enabled();
  for (QAction* action : {FActions->actFoldNearest, FActions->actFoldAll, FActions->actUnfoldNearest, FActions->actUnfoldAll}) {
    action->setEnabled(on);
  }
}

void TfrmEditor::SetCaptions() {
  FActions->SetCaptions();
  FFindDialog->SetCaptions();
  FReplaceDialog->SetCaptions();
  FReplaceConfirmDialog->SetCaptions();
}

void TfrmEditor::edtMainChange() {
  FSearch->RefreshSearchHighlight();
  FFolding->TextChanged();
  UpdateToolButton();
  if (!FSettingContent && FDoHtmlUpdate) emit contentChanged();
}

void TfrmEditor::CharAdded(int character) {
  if (FSettingContent || FEdit->isReadOnly()) return;
  const bool bracket = character == '(' || character == '[' || character == '{';
  const bool closer = character == ')' || character == ']' || character == '}';
  const bool quote = character == '"' || character == '\'';
  if (!((bracket || closer) && FCompleteBrackets) && !(quote && FCompleteQuotes)) return;
  const long caret = FEdit->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const char next = static_cast<char>(FEdit->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(caret)));
  const char before = caret >= 2 ? static_cast<char>(FEdit->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(caret - 2))) : '\0';
  // Typing the closing character that is already there steps over it.
  if ((closer || quote) && next == static_cast<char>(character)) {
    FEdit->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(caret), 1L);
    return;
  }
  if (closer || IsWordByte(next)) return;
  // An apostrophe inside a word ("don't") is no opening quote.
  if (quote && IsWordByte(before)) return;
  const char pair[2] = {character == '(' ? ')' : character == '[' ? ']' : character == '{' ? '}' : static_cast<char>(character), '\0'};
  FEdit->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), pair);
}

void TfrmEditor::CopyToClipboard() {
  const bool empty = !FEdit->hasSelectedText();
  if (empty) {
    QString line = FEdit->text(CaretLine() - 1);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QApplication::clipboard()->setText(line);
  } else {
    FEdit->copy();
  }
  FIsEmptyCopy = empty;
  FClipText = QApplication::clipboard()->text();
}

void TfrmEditor::PasteFromClipboard() {
  if (!FEdit->hasSelectedText() && FIsEmptyCopy && QApplication::clipboard()->text() == FClipText) {
    FEdit->setCursorPosition(CaretLine() - 1, 0);
  }
  FEdit->paste();
}

void TfrmEditor::lsbTocClick(int index) {
  const THeaderItem* heading = FMain ? FMain->GetHeaderItem(index) : nullptr;
  if (index < 0 || !heading) return;
  const int line = heading->Line;
  FEdit->SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
  FEdit->setCursorPosition(line, 0);
  const long visible = FEdit->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
  FEdit->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(visible));
  FEdit->setFocus();
  bool scrollMain = true;
  try {
    scrollMain = TWikiSettings::ScrollMainView();
  } catch (const std::exception&) {
  }
  if (!scrollMain) return;
  FMain->PageView()->lsbToc()->setCurrentRow(index);
  emit tocClicked(index);
}

void TfrmEditor::UpdateLineNumberWidth() {
  if (FEdit->marginWidth(0) == 0) return;
  const int digits = std::max(3, static_cast<int>(QString::number(FEdit->lines()).size()));
  FEdit->setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void TfrmEditor::SetCodeFolding(bool on) {
  FCodeFolding = on;
  if (isVisible()) FFolding->SetEnabled(on);
  UpdateFoldActions();
}

bool TfrmEditor::CodeFolding() const { return FCodeFolding; }

void TfrmEditor::SetOverflowWrap(bool on) {
  if (on && (FCodeFolding || FFolding->Enabled())) return;
  FEdit->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

bool TfrmEditor::OverflowWrap() const { return FEdit->wrapMode() != QsciScintilla::WrapNone; }

void TfrmEditor::SetEditorFont(const QFont& font) {
  FEditorFont = font;
  ApplyAppearance();
}

void TfrmEditor::ShowFindDialog() {
  const QString selected = FEdit->selectedText();
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n'))) FFindDialog->edtFind->setText(selected);
  FFindDialog->ShowDialog();
}

void TfrmEditor::ShowReplaceDialog() {
  if (FEdit->isReadOnly()) return;
  const QString selected = FEdit->selectedText();
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n'))) FReplaceDialog->edtFind->setText(selected);
  FReplaceDialog->ShowDialog();
}

void TfrmEditor::SetFindOptions() {
  FSearch->SetFindState(FFindDialog->edtFind->text(), FFindDialog->ckbMatchCase->isChecked(),
                        FFindDialog->ckbMatchWholeWord->isChecked(), FFindDialog->ckbRegularExpression->isChecked());
}

void TfrmEditor::SetFindOptionsForPageSearch(const QString& word, bool useRegex, bool matchCase) {
  FSearch->SetFindState(word, matchCase, false, useRegex);
}

void TfrmEditor::Find(bool backward) { FSearch->Find(backward); }

void TfrmEditor::FindOnce() { FSearch->FindOnce(); }

void TfrmEditor::FindOnce(const QString& word, bool matchCase, bool regex) {
  SetFindOptionsForPageSearch(word, regex, matchCase);
  FindOnce();
}

void TfrmEditor::Replace() {
  const QString findText = FReplaceDialog->edtFind->text();
  const QString replaceText = FReplaceDialog->edtReplace->text();
  const bool matchCase = FReplaceDialog->ckbMatchCase->isChecked();
  const bool wholeWord = FReplaceDialog->ckbMatchWholeWord->isChecked();
  const bool regex = FReplaceDialog->ckbRegularExpression->isChecked();
  FReplaceDialog->close();
  if (findText.isEmpty() || FEdit->isReadOnly()) return;
  FReplaceConfirmDialog->move(FReplaceDialog->pos());
  TReplaceConfirm confirm = FReplaceConfirm ? FReplaceConfirm : [this](const QString& word) {
    FReplaceConfirmDialog->SetWord(word);
    return FReplaceConfirmDialog->Ask();
  };
  FSearch->Replace(findText, replaceText, matchCase, wholeWord, regex, confirm);
  UpdateToolButton();
}

void TfrmEditor::UnhighlightSearchText() { FSearch->UnhighlightSearchText(); }

void TfrmEditor::SetReplaceConfirm(TReplaceConfirm confirm) { FReplaceConfirm = std::move(confirm); }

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
    showToc = TWikiSettings::ShowToc();
    scrollMainView = TWikiSettings::ScrollMainView();
    scrollWhenEditing = TWikiSettings::ScrollMainViewWhenEditing();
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
    ShowInfoMessage(EditorCaption("Editor.Message.EablingFolding", QStringLiteral("折りたたみを有効にすると右端で折り返すが無効になります。")),
                    this);
  }
  SetEditorFont(dialog.SelectedFont());
  FEdit->setMarginWidth(0, dialog.ckbShowLineNumber->isChecked() ? 1 : 0);
  UpdateLineNumberWidth();
  FEdit->setEolVisibility(dialog.ckbShowEnter->isChecked());
  FEdit->setWhitespaceVisibility(dialog.ckbShowWhiteSpace->isChecked() ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
  SetCodeFolding(dialog.ckbCodeFolding->isChecked());
  SetOverflowWrap(dialog.ckbOverflowWrap->isChecked());
  FEdit->setTabWidth(TabWidthFromText(dialog.edtTabWidth->text().toStdString(), FEdit->tabWidth()));
  SetTocVisible(dialog.ckbShowToc->isChecked());
  FEdit->setAutoIndent(dialog.ckbAutoIndent->isChecked());
  FCompleteBrackets = dialog.ckbCompleteBrackets->isChecked();
  FCompleteQuotes = dialog.ckbCompleteQuotes->isChecked();
  FShouldScrollToBottom = dialog.ckbScrollToBottomMainView->isChecked();
  try {
    TWikiSettings::SetShowToc(dialog.ckbShowToc->isChecked());
    TWikiSettings::SetScrollMainView(dialog.ckbScrollMainView->isChecked());
    TWikiSettings::SetScrollMainViewWhenEditing(dialog.ckbScrollMainViewWhenEditing->isChecked());
    TWikiSettings::SetScrollToBottom(FShouldScrollToBottom);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()), this);
  }
  SaveSettings();
  UpdateFoldActions();
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
  emit closing();
  SaveSettings();
  FFolding->SetEnabled(false);
  UpdateFoldActions();
  FFindDialog->close();
  FReplaceDialog->close();
  event->accept();
}

void TfrmEditor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  try {
    FCodeFolding = TWikiSettings::CodeFolding();
  } catch (const std::exception&) {
    // Without a settings store the last choice holds.
  }
  FFolding->SetEnabled(FCodeFolding);
  UpdateFoldActions();
  UpdateToolButton();
  // Without a window manager no activation may follow the first show.
  FirstActivation();
  FEdit->setFocus();
}

void TfrmEditor::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) FActions->SetIconColour(palette().color(QPalette::WindowText));
  if (event->type() != QEvent::ActivationChange) return;
  FActions->SetShortcutsActive(isActiveWindow());
  if (isActiveWindow()) {
    UpdatePasteAction();
    FirstActivation();
  }
}

bool TfrmEditor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ContextMenu:
      if (watched == FEdit->viewport()) {
        FActions->ppmEditor->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      break;
    case QEvent::KeyRelease:
      if (watched == FEdit) UpdateToolButton();
      break;
    case QEvent::MouseButtonRelease:
      if (watched == FEdit->viewport()) UpdateToolButton();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace brisko
