#include "editor/EditorForm.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

#include "editing/TabWidth.h"
#include "editor/EditorActions.h"
#include "editor/EditorAttachments.h"
#include "editor/EditorFindDialog.h"
#include "editor/EditorFolding.h"
#include "editor/EditorReplaceDialog.h"
#include "editor/EditorSearch.h"
#include "editor/EditorSettings.h"
#include "editor/ReplaceConfirmDialog.h"
#include "editor/SynHighlighter.h"
#include "macros/ui/EditorMacros.h"
#include "macros/ui/MacroMenus.h"
#include "storage/WikiSettings.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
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

}  // namespace

TfrmEditor::TfrmEditor(TWikiSettings& settings, QWidget* owner)
    : QMainWindow(nullptr),
      FSettings(settings),
      FEdit(new QsciScintilla),
      FToc(new QListWidget),
      FSplitter(new QSplitter) {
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
  FFolding = new TEditorFolding(FEdit, [this](const std::string& text) {
    return FHeadingScan ? FHeadingScan(text) : std::vector<THeaderItem>();
  });
  FMacros = new macros::TEditorMacros(this, FEdit, FActions->mniToolMacro, FActions->mniMacro);
  TCaptionEvents::Listen(this, &TfrmEditor::SetCaptions);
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
    MoveClearOfSelection(FFindDialog);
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
  connect(FToc, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { lsbTocClick(FToc->row(item)); });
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
  FActions->actPaste->setEnabled((data && data->hasText() && !FEdit->isReadOnly()) ||
                                 (FAttachments && FAttachments->CanPaste(data)));
}

void TfrmEditor::UpdateFoldActions() {
  const bool on = FFolding->Enabled();
  for (QAction* action :
       {FActions->actFoldNearest, FActions->actFoldAll, FActions->actUnfoldNearest, FActions->actUnfoldAll}) {
    action->setEnabled(on);
    action->setStatusTip(on ? QString() : Caption(captions::EditorMessageFoldingIsOff));
  }
}

void TfrmEditor::SetCaptions() {
  FActions->SetCaptions();
  FFindDialog->SetCaptions();
  FReplaceDialog->SetCaptions();
  FReplaceConfirmDialog->SetCaptions();
  UpdateFoldActions();
}

void TfrmEditor::edtMainChange() {
  // The view's pause starts at the key, not after the work below.
  if (!FSettingContent && FDoHtmlUpdate) emit contentChanged();
  FSearch->RefreshSearchHighlight();
  FFolding->TextChanged();
  UpdateToolButton();
}

void TfrmEditor::lsbTocClick(int index) {
  if (index < 0 || index >= static_cast<int>(FHeadings.size())) return;
  const int line = FHeadings[static_cast<std::size_t>(index)].Line;
  FEdit->SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
  FEdit->setCursorPosition(line, 0);
  const long visible = FEdit->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
  FEdit->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(visible));
  FEdit->setFocus();
  bool scrollMain = true;
  try {
    scrollMain = FSettings.ScrollMainView();
  } catch (const std::exception&) {
  }
  if (!scrollMain) return;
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
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
    FReplaceDialog->edtFind->setText(selected);
  FReplaceDialog->ShowDialog();
}

void TfrmEditor::SetFindOptions() {
  FSearch->SetFindState(FFindDialog->edtFind->text(), FFindDialog->ckbMatchCase->isChecked(),
                        FFindDialog->ckbMatchWholeWord->isChecked(),
                        FFindDialog->ckbRegularExpression->isChecked());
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
    MoveClearOfSelection(FReplaceConfirmDialog);
    return FReplaceConfirmDialog->Ask();
  };
  FSearch->Replace(findText, replaceText, matchCase, wholeWord, regex, confirm);
  UpdateToolButton();
}

QRect TfrmEditor::SelectionScreenRect() const {
  const long start = FEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = FEdit->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  if (start == end) return {};
  auto point = [this](long position) {
    return QPoint(
        static_cast<int>(FEdit->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
        static_cast<int>(FEdit->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)));
  };
  const QPoint first = point(start);
  const QPoint last = point(end);
  const long line =
      FEdit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
  const int height = static_cast<int>(
      FEdit->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
  QRect area = first.y() == last.y()
                   ? QRect(QPoint(first.x(), first.y()), QPoint(last.x(), last.y() + height - 1))
                   : QRect(0, first.y(), FEdit->viewport()->width(), last.y() + height - first.y());
  area = area.intersected(FEdit->viewport()->rect());
  if (area.isEmpty()) return {};
  return QRect(FEdit->viewport()->mapToGlobal(area.topLeft()), area.size());
}

void TfrmEditor::MoveClearOfSelection(QWidget* dialog) const {
  const QRect match = SelectionScreenRect();
  if (!dialog->isVisible()) dialog->adjustSize();
  const QRect frame = dialog->frameGeometry();
  if (match.isEmpty() || !frame.intersects(match)) return;
  const QScreen* screen = FEdit->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  const int below = match.bottom() + 1 + 8;
  const int above = match.top() - frame.height() - 8;
  int top = below;
  if (room.isValid() && below + frame.height() > room.bottom() + 1) {
    // Below would leave the screen: above when it fits, else the side with more room.
    top = above >= room.top() || match.top() - room.top() > room.bottom() - match.bottom()
              ? std::max(above, room.top())
              : below;
  }
  dialog->move(frame.left(), top);
}

void TfrmEditor::UnhighlightSearchText() { FSearch->UnhighlightSearchText(); }

void TfrmEditor::SetReplaceConfirm(TReplaceConfirm confirm) { FReplaceConfirm = std::move(confirm); }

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
    FCodeFolding = FSettings.CodeFolding();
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
