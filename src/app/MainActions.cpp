#include "app/MainActions.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <string>

#include "ui/Captions.h"

namespace brisko {

TMainActions::TMainActions(QMainWindow* window, QComboBox* notationCombo) {
  auto make = [&](const char* key, const char* text, QKeySequence shortcut, bool hint,
                  const QString& icon = {}) {
    auto* action = new QAction(Caption(key, text), window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Themes that ship only the symbolic form of a name still give the tool bar its icon.
    if (!icon.isEmpty())
      action->setIcon(QIcon::fromTheme(icon, QIcon::fromTheme(icon + QStringLiteral("-symbolic"))));
    window->addAction(action);
    FActions.push_back(action);
    FEntries.push_back({action, key, hint});
    return action;
  };
  actCreateNewWiki = make("Main.Menu.Wiki.CreateNewWiki", "新&Wiki作成...", {}, true, "document-new");
  actOpenWiki = make("Main.Menu.Wiki.OpenWiki", "開く(&O)...", QKeySequence(QStringLiteral("Ctrl+O")), true,
                     "document-open");
  actCreateNewPage = make("Main.Menu.Wiki.CreateNewPage", "ページ作成(&N)...",
                          QKeySequence(QStringLiteral("Ctrl+N")), true, "list-add");
  actEditPage = make("Main.Menu.Wiki.EditPage", "ページ編集(&E)...", QKeySequence(QStringLiteral("Ctrl+E")),
                     true, "document-edit");
  actChangePageName = make("Main.Menu.Wiki.ChangePageName", "ページ名変更(&C)...", {}, true);
  actCopyPage = make("Main.Menu.Wiki.CopyPage", "ページ複製(&Z)...", {}, true);
  actPageInformation =
      make("Main.Menu.Wiki.PageInformation", "ページ情報(&I)...", {}, true, "document-properties");
  actDeletePage = make("Main.Menu.Wiki.DeletePage", "ページ削除(&D)", {}, true, "edit-delete");
  actSortPage = make("Main.Menu.Wiki.SortPage", "ページの並び替え(&S)...", {}, true, "view-sort-ascending");
  actOpenRandomPage =
      make("Main.Menu.Wiki.OpenRandomPage", "ランダムなページを開く(&A)", {}, true, "media-playlist-shuffle");
  actSearchPage = make("Main.Search.Caption", "検索", {}, false);
  actViewPages = make("Main.Menu.View.Page", "ページ(&P)", QKeySequence(QStringLiteral("Ctrl+1")), true);
  actViewToc = make("Main.Menu.View.Toc", "目次(&T)", QKeySequence(QStringLiteral("Ctrl+2")), true);
  actViewSearch = make("Main.Menu.View.Search", "検索(&S)", QKeySequence(QStringLiteral("Ctrl+3")), true);
  actCopyHtml =
      make("Main.Menu.CopyHtml", "コピー(&C)", QKeySequence(QStringLiteral("Ctrl+C")), true, "edit-copy");
  actSavePDF = make("Main.Menu.IO.SaveAsPDF", "&PDFとして保存...", {}, true, "document-save-as");
  actSavePng = make("Main.Menu.IO.SaveAsPNG", "&PNGとして保存...", {}, true);
  actPrint = make("Main.Menu.IO.Print", "印刷(&P)...", QKeySequence(QStringLiteral("Ctrl+P")), true,
                  "document-print");
  actExportFiles = make("Main.Menu.IO.ExportFile", "ファイルエクスポート(&E)...", {}, true);
  actImportFiles = make("Main.Menu.IO.ImportFile", "ファイルインポート(&I)...", {}, true);
  actImportPeer = make("Main.Menu.IO.ImportPeer", "他のプログラムからインポート…", {}, true);
  // Both imports need an open wiki: the window enables the file import, this one follows it.
  actImportPeer->setEnabled(actImportFiles->isEnabled());
  QObject::connect(actImportFiles, &QAction::changed, actImportPeer,
                   [this] { actImportPeer->setEnabled(actImportFiles->isEnabled()); });
  actWikiSettings = make("Main.Menu.Settings.Wiki", "&Wiki設定", {}, true);
  actAbout = make("Main.Menu.Help.About", "バージョン情報(&A)", {}, false);
  // The HTML copy action works inside the source view only.
  actCopyHtml->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  window->removeAction(actCopyHtml);

  QMenuBar* bar = window->menuBar();
  auto menu = [&](QWidget* parent, const char* key, const char* text) {
    QMenu* made = qobject_cast<QMenuBar*>(parent)
                      ? static_cast<QMenuBar*>(parent)->addMenu(Caption(key, text))
                      : static_cast<QMenu*>(parent)->addMenu(Caption(key, text));
    FMenus.push_back({made, key});
    return made;
  };
  QMenu* mniWiki = menu(bar, "Main.Menu.Wiki", "&Wiki");
  mniWiki->addAction(actCreateNewWiki);
  mniWiki->addAction(actOpenWiki);
  mniWikiOpenRecent = menu(mniWiki, "Main.Menu.Wiki.OpenRecent", "最近使ったWiki(&R)");
  mniWiki->addAction(actOpenRandomPage);
  mniWiki->addSeparator();
  for (QAction* a : {actCreateNewPage, actEditPage, actChangePageName, actCopyPage, actPageInformation,
                     actDeletePage, actSortPage}) {
    mniWiki->addAction(a);
  }
  mniWiki->addSeparator();
  mniWikiExit = mniWiki->addAction(Caption("Main.Menu.Wiki.Exit", "終了(&X)"));
  FEntries.push_back({mniWikiExit, "Main.Menu.Wiki.Exit", false});
  QObject::connect(mniWikiExit, &QAction::triggered, window, &QWidget::close);

  QMenu* mniView = menu(bar, "Main.Menu.View", "表示(&V)");
  mniView->addActions({actViewPages, actViewToc, actViewSearch});

  QMenu* mniIO = menu(bar, "Main.Menu.IO", "入出力(&I)");
  mniIO->addActions({actExportFiles, actSavePDF, actSavePng, actPrint});
  mniIO->addSeparator();
  mniIO->addAction(actImportFiles);
  mniIO->addAction(actImportPeer);

  QMenu* mniSettings = menu(bar, "Main.Menu.Settings", "設定(&S)");
  mniSettingsStyle = menu(mniSettings, "Main.Menu.Settings.Style", "スタイル(&S)");
  mniSettingsDesign = menu(mniSettings, "Main.Menu.Settings.Design", "デザイン(&D)");
  mniSettingsTemplate = menu(mniSettings, "Main.Menu.Settings.Template", "テンプレート(&T)");
  mniSettingsLanguage = menu(mniSettings, "Main.Menu.Settings.Language", "言語(&L)");
  // Greyed until their choices are listed: an empty submenu would offer nothing to pick.
  for (QMenu* submenu : {mniSettingsStyle, mniSettingsDesign, mniSettingsTemplate, mniSettingsLanguage})
    submenu->menuAction()->setEnabled(false);
  mniSettings->addAction(actWikiSettings);

  QMenu* mniHelp = menu(bar, "Main.Menu.Help", "ヘルプ(&H)");
  mniHelp->addAction(actAbout);

  // Items that exist only for their keys; the menu itself is never shown.
  auto hidden = [&](const char* keys) {
    // Named by their keys: they are never shown, so they need no caption of any language.
    auto* action = new QAction(QString::fromLatin1(keys), window);
    action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    window->addAction(action);
    FActions.push_back(action);
    return action;
  };
  mniHiddenCtrlR = hidden("Ctrl+R");
  mniHiddenF5 = hidden("F5");
  mniHiddenCtrlShiftR = hidden("Ctrl+Shift+R");

  ppmFiles = new QMenu(window);
  ppmTitle = new QMenu(window);
  ppmTitle->addActions(
      {actCreateNewPage, actEditPage, actChangePageName, actCopyPage, actPageInformation, actDeletePage});

  tlbMain = window->addToolBar(QStringLiteral("tlbMain"));
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  tlbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tlbMain->addAction(actCreateNewWiki);
  tlbMain->addAction(actOpenWiki);
  if (auto* open = qobject_cast<QToolButton*>(tlbMain->widgetForAction(actOpenWiki))) {
    open->setMenu(ppmFiles);
    open->setPopupMode(QToolButton::MenuButtonPopup);
  }
  tlbMain->addSeparator();
  tlbMain->addActions(
      {actCreateNewPage, actEditPage, actPageInformation, actDeletePage, actOpenRandomPage, actSortPage});
  tlbMain->addSeparator();
  tlbMain->addAction(actSavePDF);
  tlbMain->addSeparator();
  tlbMain->addWidget(notationCombo);

  for (QAction* action : FActions) FShortcuts.push_back(action->shortcut());
  SetCaptions();
}

void TMainActions::SetCaptions() {
  for (const auto& [menu, key] : FMenus) menu->setTitle(Caption(key, menu->title()));
  for (const TEntry& entry : FEntries) {
    QAction* action = entry.Action;
    action->setText(Caption(entry.Key, action->text()));
    action->setIconText(HintOf(action->text()));
    if (!entry.HasHint) continue;
    // Actions without a hint key of their own show their caption without its accelerator.
    const std::string hintKey = std::string(entry.Key) + ".Hint";
    action->setToolTip(BuiltInCaption(hintKey).empty() ? HintOf(action->text())
                                                       : Caption(hintKey.c_str(), action->toolTip()));
  }
}

void TMainActions::SetShortcutsActive(bool active) {
  for (int i = 0; i < FActions.size(); ++i) FActions[i]->setShortcut(active ? FShortcuts[i] : QKeySequence());
}

QList<QAction*> TMainActions::All() const { return FActions; }

}  // namespace brisko
