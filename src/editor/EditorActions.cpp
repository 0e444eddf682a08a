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

QString Text(const char* key, const char* builtIn) { return Caption(key, QString::fromUtf8(builtIn)); }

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
  auto make = [&](const char* name, const char* key, const char* caption, bool hint, QList<QKeySequence> tag,
                  QList<QKeySequence> always = {}, const char* icon = nullptr) {
    auto* action = new QAction(Text(key, caption), window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcuts(always);
    const QString tip = HintOf(action->text());
    action->setToolTip(hint ? Text((std::string(key) + ".Hint").c_str(), tip.toUtf8().constData())
                            : QString());
    window->addAction(action);
    FEntries.push_back({action, key, icon, tag, always, hint});
    return action;
  };
  const auto key = [](const char* text) {
    return QList<QKeySequence>{QKeySequence(QString::fromLatin1(text))};
  };
  actUndo = make("actUndo", "Editor.Menu.Edit.Undo", "元に戻す(&U)", true, key("Ctrl+Z"), {}, "edit-undo");
  actRedo = make("actRedo", "Editor.Menu.Edit.Redo", "やり直し(&R)", true, key("Ctrl+Y"), {}, "edit-redo");
  actCut = make("actCut", "Editor.Menu.Edit.Cut", "切り取り(&T)", true, key("Ctrl+X"), {}, "edit-cut");
  actCopy = make("actCopy", "Editor.Menu.Edit.Copy", "コピー(&C)", true, key("Ctrl+C"), {}, "edit-copy");
  actPaste =
      make("actPaste", "Editor.Menu.Edit.Paste", "貼り付け(&P)", true, key("Ctrl+V"), {}, "edit-paste");
  actDelete = make("actDelete", "Editor.Menu.Edit.Delete", "削除(&D)", true, {}, {}, "edit-delete");
  actFind = make("actFind", "Editor.Menu.Edit.Find", "検索(&F)...", true, key("Ctrl+F"), {}, "edit-find");
  actFindNext =
      make("actFindNext", "Editor.Menu.Edit.FindNext", "次を検索(&N)", true, key("F3"), {}, "go-down");
  actFindPrevious = make("actFindPrevious", "Editor.Menu.Edit.FindPrevious", "前を検索(&P)", true,
                         key("Shift+F3"), {}, "go-up");
  actRemoveFindMark = make("actRemoveFindMark", "Editor.Menu.Edit.RemoveFindMark", "検索マークの削除(&R)",
                           true, key("Ctrl+F3"));
  actReplace = make("actReplace", "Editor.Menu.Edit.Replace", "置換(&R)", true, key("Ctrl+R"), {},
                    "edit-find-replace");
  // Ctrl+Shift+[ arrives as Ctrl+Shift+{ where "{" is the shifted "[" (US, JIS). One spelling only:
  // the shortcut map offers every spelling of a key, and two of them on one action make it ambiguous.
  actFoldNearest = make("actFoldNearest", "Editor.Menu.View.Fold", "折りたたむ(&F)", true, {},
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceLeft)});
  actFoldAll = make("actFoldAll", "Editor.Menu.View.FoldAll", "すべて折りたたむ(&A)", false, {});
  actUnfoldNearest = make("actUnfoldNearest", "Editor.Menu.View.Unfold", "展開する(&U)", false, {},
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BraceRight)});
  actUnfoldAll = make("actUnfoldAll", "Editor.Menu.View.UnfoldAll", "すべて展開する(&A)", false, {});
  actSettings = make("actSettings", "Editor.Menu.Settings.Editor", "エディター設定(&S)...", true, {}, {},
                     "preferences-system");
  actHelpNotaion = make("actHelpNotaion", "Editor.Menu.Help.Notation", "テキスト整形のルール(&N)", true, {},
                        {}, "help-contents");
  mniPageClose =
      make("mniPageClose", "Editor.Menu.Page.Close", "閉じる(&C)", false, {}, key("Ctrl+W"), "window-close");

  QMenuBar* bar = window->menuBar();
  auto menu = [&](QMenu* parent, const char* name, const char* key, const char* caption) {
    QMenu* created = parent ? parent->addMenu(Text(key, caption)) : bar->addMenu(Text(key, caption));
    created->setObjectName(QString::fromLatin1(name));
    FMenus.push_back({created, key});
    return created;
  };
  mniPage = menu(nullptr, "mniPage", "Editor.Menu.Page", "ページ(&P)");
  mniPage->addAction(mniPageClose);
  mniEdit = menu(nullptr, "mniEdit", "Editor.Menu.Edit", "編集(&E)");
  mniEdit->addActions({actUndo, actRedo});
  mniEdit->addSeparator();
  mniEdit->addActions({actCut, actCopy, actPaste, actDelete});
  mniEdit->addSeparator();
  mniEdit->addActions({actFind, actFindNext, actFindPrevious, actReplace, actRemoveFindMark});
  mniView = menu(nullptr, "mniView", "Editor.Menu.View", "表示(&V)");
  mniView->addActions({actFoldNearest, actFoldAll, actUnfoldNearest, actUnfoldAll});
  mniTool = menu(nullptr, "mniTool", "Editor.Menu.Tool", "ツール(&T)");
  mniToolMacro = menu(mniTool, "mniToolMacro", "Editor.Menu.Tool.Macro", "マクロ(&M)");
  mniSettings = menu(nullptr, "mniSettings", "Editor.Menu.Settings", "設定(&S)");
  mniSettings->addAction(actSettings);
  mniHelp = menu(nullptr, "mniHelp", "Editor.Menu.Help", "ヘルプ(&H)");
  mniHelp->addAction(actHelpNotaion);

  ppmEditor = new QMenu(window);
  ppmEditor->setObjectName(QStringLiteral("ppmEditor"));
  ppmEditor->addActions({actUndo, actRedo});
  ppmEditor->addSeparator();
  ppmEditor->addActions({actCut, actCopy, actPaste, actDelete});
  ppmEditor->addSeparator();
  mniMacro = menu(ppmEditor, "mniMacro", "Editor.Menu.Tool.Macro", "マクロ(&M)");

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
