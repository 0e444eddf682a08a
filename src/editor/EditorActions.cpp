#include "editor/EditorActions.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <string>

#include "ui/Captions.h"

namespace brisko {

namespace {

// A theme icon painted over in one colour; none when the theme has no such icon.
QIcon TintedIcon(const char* name, const QColor& colour) {
  QIcon source = QIcon::fromTheme(QString::fromLatin1(name) + QStringLiteral("-symbolic"));
  if (source.isNull()) source = QIcon::fromTheme(QString::fromLatin1(name));
  if (source.isNull()) return {};
  QIcon tinted;
  for (const int size : {16, 24, 32}) {
    QPixmap pixmap = source.pixmap(size, size);
    if (pixmap.isNull()) continue;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    tinted.addPixmap(pixmap);
  }
  return tinted;
}

}  // namespace

TEditorActions::TEditorActions(QMainWindow* window) {
  // Without a desktop session the platform names no icon theme: the usual one stands in.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  auto make = [&](const char* name, const TCaptionKey& caption, bool hint, QList<QKeySequence> tag,
                  QList<QKeySequence> always = {}, const char* icon = nullptr) {
    auto* action = new QAction(Caption(caption), window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcuts(always);
    const QString tip = HintOf(action->text());
    action->setToolTip(hint ? Caption((std::string(caption.Key) + ".Hint").c_str(), tip) : QString());
    window->addAction(action);
    FEntries.push_back({action, caption.Key, icon, tag, always, hint});
    return action;
  };
  const auto key = [](const char* text) {
    return QList<QKeySequence>{QKeySequence(QString::fromLatin1(text))};
  };
  actUndo = make("actUndo", captions::EditorMenuEditUndo, true, key("Ctrl+Z"), {}, "edit-undo");
  actRedo = make("actRedo", captions::EditorMenuEditRedo, true, key("Ctrl+Y"), {}, "edit-redo");
  actCut = make("actCut", captions::EditorMenuEditCut, true, key("Ctrl+X"), {}, "edit-cut");
  actCopy = make("actCopy", captions::EditorMenuEditCopy, true, key("Ctrl+C"), {}, "edit-copy");
  actPaste = make("actPaste", captions::EditorMenuEditPaste, true, key("Ctrl+V"), {}, "edit-paste");
  actDelete = make("actDelete", captions::EditorMenuEditDelete, true, {}, {}, "edit-delete");
  actFind = make("actFind", captions::EditorMenuEditFind, true, key("Ctrl+F"), {}, "edit-find");
  actFindNext = make("actFindNext", captions::EditorMenuEditFindNext, true, key("F3"), {}, "go-down");
  actFindPrevious =
      make("actFindPrevious", captions::EditorMenuEditFindPrevious, true, key("Shift+F3"), {}, "go-up");
  actRemoveFindMark = make("actRemoveFindMark", captions::EditorMenuEditRemoveFindMark, true, key("Ctrl+F3"));
  actReplace =
      make("actReplace", captions::EditorMenuEditReplace, true, key("Ctrl+R"), {}, "edit-find-replace");
  // Ctrl+Shift+[ arrives as Ctrl+Shift+{ where "{" is the shifted "[" (US, JIS). One spelling only:
  // the shortcut map offers every spelling of a key, and two of them on one action make it ambiguous.
  actFoldNearest = make("actFoldNearest", captions::EditorMenuViewFold, true, {},
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceLeft)});
  actFoldAll = make("actFoldAll", captions::EditorMenuViewFoldAll, false, {});
  actUnfoldNearest = make("actUnfoldNearest", captions::EditorMenuViewUnfold, false, {},
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceRight)});
  actUnfoldAll = make("actUnfoldAll", captions::EditorMenuViewUnfoldAll, false, {});
  actSettings = make("actSettings", captions::EditorMenuSettingsEditor, true, {}, {}, "preferences-system");
  actHelpNotaion = make("actHelpNotaion", captions::EditorMenuHelpNotation, true, {}, {}, "help-contents");
  mniPageClose =
      make("mniPageClose", captions::EditorMenuPageClose, false, {}, key("Ctrl+W"), "window-close");

  QMenuBar* bar = window->menuBar();
  auto menu = [&](QMenu* parent, const char* name, const TCaptionKey& caption) {
    QMenu* created = parent ? parent->addMenu(Caption(caption)) : bar->addMenu(Caption(caption));
    created->setObjectName(QString::fromLatin1(name));
    FMenus.push_back({created, caption.Key});
    return created;
  };
  mniPage = menu(nullptr, "mniPage", captions::EditorMenuPage);
  mniPage->addAction(mniPageClose);
  mniEdit = menu(nullptr, "mniEdit", captions::EditorMenuEdit);
  mniEdit->addActions({actUndo, actRedo});
  mniEdit->addSeparator();
  mniEdit->addActions({actCut, actCopy, actPaste, actDelete});
  mniEdit->addSeparator();
  mniEdit->addActions({actFind, actFindNext, actFindPrevious, actReplace, actRemoveFindMark});
  mniView = menu(nullptr, "mniView", captions::EditorMenuView);
  mniView->addActions({actFoldNearest, actFoldAll, actUnfoldNearest, actUnfoldAll});
  mniTool = menu(nullptr, "mniTool", captions::EditorMenuTool);
  mniToolMacro = menu(mniTool, "mniToolMacro", captions::EditorMenuToolMacro);
  mniSettings = menu(nullptr, "mniSettings", captions::EditorMenuSettings);
  mniSettings->addAction(actSettings);
  mniHelp = menu(nullptr, "mniHelp", captions::EditorMenuHelp);
  mniHelp->addAction(actHelpNotaion);

  ppmEditor = new QMenu(window);
  ppmEditor->setObjectName(QStringLiteral("ppmEditor"));
  ppmEditor->addActions({actUndo, actRedo});
  ppmEditor->addSeparator();
  ppmEditor->addActions({actCut, actCopy, actPaste, actDelete});
  ppmEditor->addSeparator();
  mniMacro = menu(ppmEditor, "mniMacro", captions::EditorMenuToolMacro);

  tlbMain = window->addToolBar(QStringLiteral("tlbMain"));
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  tlbMain->setIconSize(QSize(18, 18));
  tlbMain->addActions({actUndo, actRedo});
  tlbMain->addSeparator();
  tlbMain->addActions({actCut, actCopy, actPaste, actDelete});
  tlbMain->addSeparator();
  tlbMain->addActions({actFind, actFindNext, actFindPrevious, actReplace});
  tlbMain->addSeparator();
  tlbMain->addActions({actSettings, actHelpNotaion});
  SetIconColour(window->palette().color(QPalette::WindowText));
}

void TEditorActions::SetShortcutsActive(bool active) {
  for (const TEntry& entry : FEntries) {
    QList<QKeySequence> shortcuts = active ? entry.Tag : QList<QKeySequence>{};
    shortcuts += entry.Always;
    if (entry.Action->shortcuts() != shortcuts) entry.Action->setShortcuts(shortcuts);
  }
}

QList<QKeySequence> TEditorActions::AllShortcuts() const {
  QList<QKeySequence> all;
  for (const TEntry& entry : FEntries) all += entry.Tag + entry.Always;
  return all;
}

void TEditorActions::SetCaptions() {
  for (const auto& [menu, key] : FMenus) menu->setTitle(Caption(key, menu->title()));
  for (const TEntry& entry : FEntries) {
    entry.Action->setText(Caption(entry.Key, entry.Action->text()));
    if (!entry.HasHint) continue;
    // Without a hint key of its own the hint is the new caption without its accelerator.
    entry.Action->setToolTip(
        Caption((std::string(entry.Key) + ".Hint").c_str(), HintOf(entry.Action->text())));
  }
}

void TEditorActions::SetIconColour(const QColor& colour) {
  for (const TEntry& entry : FEntries) {
    if (entry.IconName) entry.Action->setIcon(TintedIcon(entry.IconName, colour));
  }
}

}  // namespace brisko
