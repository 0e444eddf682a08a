// The main window's settings: its geometry, the template and design menus, recent files and
// search options, restored at start and stored on close.
#include <QActionGroup>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PageView.h"
#include "app/RecentFileMenus.h"
#include "app/SearchTab.h"
#include "language/Language.h"
#include "storage/WikiSettings.h"
#include "ui/MessageBoxes.h"

namespace brisko {

void TfrmMain::RestoreSettings() {
  try {
    move(TWikiSettings::FormMainLeft(), TWikiSettings::FormMainTop());
    resize(TWikiSettings::FormMainWidth(), TWikiSettings::FormMainHeight());
    int side = TWikiSettings::PageListWidth();
    // The settings' default width widens to show every side tab whole; a width the user chose stays.
    constexpr int kDefaultSideWidth = 200;
    if (side == kDefaultSideWidth) side = std::max(side, FSide->tabBar()->sizeHint().width() + 8);
    FSplitter->setSizes({side, std::max(100, width() - side)});
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    FTemplate = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "template", "default");
    FTemplate->SetCurrentName(TWikiSettings::Template());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    FDesign = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "css", "light");
    FDesign->SetCurrentName(TWikiSettings::Design());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FPageView->SetResourceFolders(FTemplate.get(), FDesign.get());
  BuildResourceMenus();
  try {
    FRecentFiles->Restore(TWikiSettings::RecentFiles());
    FSearchTab->RestoreSettings();
  } catch (const std::exception& e) {
    FRecentFiles->Build();
    ShowErrorMessage(e, this);
  }
}

void TfrmMain::BuildResourceMenus() {
  auto build = [this](QMenu* menu, TResourceFolder* folders) {
    menu->clear();
    if (!folders) return;
    auto* group = new QActionGroup(menu);
    for (const std::string& name : folders->Folders()) {
      QAction* item = menu->addAction(QString::fromStdString(name));
      item->setCheckable(true);
      item->setChecked(name == folders->CurrentName());
      group->addAction(item);
      connect(item, &QAction::triggered, this, [this, folders, name] {
        if (name == folders->CurrentName()) return;
        WriteContent();
        folders->SetCurrentName(name);
        ReloadContent();
      });
    }
  };
  build(FActions->mniSettingsTemplate, FTemplate.get());
  build(FActions->mniSettingsDesign, FDesign.get());
  for (QMenu* menu : {FActions->mniSettingsTemplate, FActions->mniSettingsDesign})
    menu->menuAction()->setEnabled(!menu->isEmpty());
}

void TfrmMain::StoreSettings() {
  TWikiSettings::SetFormMainHeight(height());
  TWikiSettings::SetFormMainLeft(x());
  TWikiSettings::SetFormMainTop(y());
  TWikiSettings::SetFormMainWidth(width());
  TWikiSettings::SetLastOpenWiki(FSession.Path().string());
  TWikiSettings::SetPageListWidth(FSide->width());
  if (FTemplate) TWikiSettings::SetTemplate(FTemplate->CurrentName());
  if (FDesign) TWikiSettings::SetDesign(FDesign->CurrentName());
  if (FLanguage) TWikiSettings::SetLanguage(FLanguage->CurrentId());
  TWikiSettings::SetRecentFiles(FRecentFiles->Files().Files());
  FSearchTab->StoreSettings();
}

}  // namespace brisko
