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
  auto make = [&](const TCaptionKey& caption, QKeySequence shortcut, bool hint, const QString& icon = {}) {
    auto* action = new QAction(Caption(caption), window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Themes that ship only the symbolic form of a name still give the tool bar its icon.
    if (!icon.isEmpty())
      action->setIcon(QIcon::fromTheme(icon, QIcon::fromTheme(icon + QStringLiteral("-symbolic"))));
    window->addAction(action);
    FActions.push_back(action);
    FEntries.push_back({action, caption.Key, hint});
    return action;
  };
  actCreateNewWiki = make(captions::MainMenuWikiCreateNewWiki, {}, true, "document-new");
  actOpenWiki =
      make(captions::MainMenuWikiOpenWiki, QKeySequence(QStringLiteral("Ctrl+O")), true, "document-open");
  actCreateNewPage =
      make(captions::MainMenuWikiCreateNewPage, QKeySequence(QStringLiteral("Ctrl+N")), true, "list-add");
  actEditPage =
      make(captions::MainMenuWikiEditPage, QKeySequence(QStringLiteral("Ctrl+E")), true, "document-edit");
  actChangePageName = make(captions::MainMenuWikiChangePageName, {}, true);
  actCopyPage = make(captions::MainMenuWikiCopyPage, {}, true);
  actPageInformation = make(captions::MainMenuWikiPageInformation, {}, true, "document-properties");
  actDeletePage = make(captions::MainMenuWikiDeletePage, {}, true, "edit-delete");
  actSortPage = make(captions::MainMenuWikiSortPage, {}, true, "view-sort-ascending");
  actOpenRandomPage = make(captions::MainMenuWikiOpenRandomPage, {}, true, "media-playlist-shuffle");
  actSearchPage = make(captions::MainSearchCaption, {}, false);
  actViewPages = make(captions::MainMenuViewPage, QKeySequence(QStringLiteral("Ctrl+1")), true);
  actViewToc = make(captions::MainMenuViewToc, QKeySequence(QStringLiteral("Ctrl+2")), true);
  actViewSearch = make(captions::MainMenuViewSearch, QKeySequence(QStringLiteral("Ctrl+3")), true);
  actCopyHtml = make(captions::MainMenuCopyHtml, QKeySequence(QStringLiteral("Ctrl+C")), true, "edit-copy");
  actSavePDF = make(captions::MainMenuIOSaveAsPDF, {}, true, "document-save-as");
  actSavePng = make(captions::MainMenuIOSaveAsPNG, {}, true);
  actPrint = make(captions::MainMenuIOPrint, QKeySequence(QStringLiteral("Ctrl+P")), true, "document-print");
  actExportFiles = make(captions::MainMenuIOExportFile, {}, true);
  actImportFiles = make(captions::MainMenuIOImportFile, {}, true);
  actImportPeer = make(captions::MainMenuIOImportPeer, {}, true);
  // Both imports need an open wiki: the window enables the file import, this one follows it.
  actImportPeer->setEnabled(actImportFiles->isEnabled());
  QObject::connect(actImportFiles, &QAction::changed, actImportPeer,
                   [this] { actImportPeer->setEnabled(actImportFiles->isEnabled()); });
  actWikiSettings = make(captions::MainMenuSettingsWiki, {}, true);
  actAbout = make(captions::MainMenuHelpAbout, {}, false);
  // The HTML copy action works inside the source view only.
  actCopyHtml->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  window->removeAction(actCopyHtml);

  QMenuBar* bar = window->menuBar();
  auto menu = [&](QWidget* parent, const TCaptionKey& caption) {
    QMenu* made = qobject_cast<QMenuBar*>(parent) ? static_cast<QMenuBar*>(parent)->addMenu(Caption(caption))
                                                  : static_cast<QMenu*>(parent)->addMenu(Caption(caption));
    FMenus.push_back({made, caption.Key});
    return made;
  };
  QMenu* mniWiki = menu(bar, captions::MainMenuWiki);
  mniWiki->addAction(actCreateNewWiki);
  mniWiki->addAction(actOpenWiki);
  mniWikiOpenRecent = menu(mniWiki, captions::MainMenuWikiOpenRecent);
  mniWiki->addAction(actOpenRandomPage);
  mniWiki->addSeparator();
  for (QAction* a : {actCreateNewPage, actEditPage, actChangePageName, actCopyPage, actPageInformation,
                     actDeletePage, actSortPage}) {
    mniWiki->addAction(a);
  }
  mniWiki->addSeparator();
  mniWikiExit = mniWiki->addAction(Caption(captions::MainMenuWikiExit));
  FEntries.push_back({mniWikiExit, captions::MainMenuWikiExit.Key, false});
  QObject::connect(mniWikiExit, &QAction::triggered, window, &QWidget::close);

  QMenu* mniView = menu(bar, captions::MainMenuView);
  mniView->addActions({actViewPages, actViewToc, actViewSearch});

  QMenu* mniIO = menu(bar, captions::MainMenuIO);
  mniIO->addActions({actExportFiles, actSavePDF, actSavePng, actPrint});
  mniIO->addSeparator();
  mniIO->addAction(actImportFiles);
  mniIO->addAction(actImportPeer);

  QMenu* mniSettings = menu(bar, captions::MainMenuSettings);
  mniSettingsStyle = menu(mniSettings, captions::MainMenuSettingsStyle);
  mniSettingsDesign = menu(mniSettings, captions::MainMenuSettingsDesign);
  mniSettingsTemplate = menu(mniSettings, captions::MainMenuSettingsTemplate);
  mniSettingsLanguage = menu(mniSettings, captions::MainMenuSettingsLanguage);
  // Greyed until their choices are listed: an empty submenu would offer nothing to pick.
  for (QMenu* submenu : {mniSettingsStyle, mniSettingsDesign, mniSettingsTemplate, mniSettingsLanguage})
    submenu->menuAction()->setEnabled(false);
  mniSettings->addAction(actWikiSettings);

  QMenu* mniHelp = menu(bar, captions::MainMenuHelp);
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
