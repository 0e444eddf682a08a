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
    move(FSettings.FormMainLeft(), FSettings.FormMainTop());
    resize(FSettings.FormMainWidth(), FSettings.FormMainHeight());
    int side = FSettings.PageListWidth();
    // The settings' default width widens to show every side tab whole; a width the user chose stays.
    constexpr int kDefaultSideWidth = 200;
    if (side == kDefaultSideWidth) side = std::max(side, FSide->tabBar()->sizeHint().width() + 8);
    FSplitter->setSizes({side, std::max(100, width() - side)});
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    FTemplate = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "template", "default");
    FTemplate->SetCurrentName(FSettings.Template());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    FDesign = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "css", "light");
    FDesign->SetCurrentName(FSettings.Design());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FPageView->SetResourceFolders(FTemplate.get(), FDesign.get());
  BuildResourceMenus();
  try {
    FRecentFiles->Restore(FSettings.RecentFiles());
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
        FEvents->SettingsChanged();
        FEvents->Settle();
      });
    }
  };
  build(FActions->mniSettingsTemplate, FTemplate.get());
  build(FActions->mniSettingsDesign, FDesign.get());
  for (QMenu* menu : {FActions->mniSettingsTemplate, FActions->mniSettingsDesign})
    menu->menuAction()->setEnabled(!menu->isEmpty());
}

void TfrmMain::StoreSettings() {
  FSettings.SetFormMainHeight(height());
  FSettings.SetFormMainLeft(x());
  FSettings.SetFormMainTop(y());
  FSettings.SetFormMainWidth(width());
  FSettings.SetLastOpenWiki(FSession.Path().string());
  FSettings.SetPageListWidth(FSide->width());
  if (FTemplate) FSettings.SetTemplate(FTemplate->CurrentName());
  if (FDesign) FSettings.SetDesign(FDesign->CurrentName());
  if (FLanguage) FSettings.SetLanguage(FLanguage->CurrentId());
  FSettings.SetRecentFiles(FRecentFiles->Files().Files());
  FSearchTab->StoreSettings();
}

}  // namespace brisko
