#include "app/RecentFileMenus.h"

#include <QMenu>

#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {

TRecentFileMenus::TRecentFileMenus(QMenu* popup, QMenu* menu, QWidget* owner)
    : QObject(owner), FPopup(popup), FMenu(menu), FOwner(owner) {}

void TRecentFileMenus::Restore(const std::vector<std::string>& files) {
  // Add puts each at the top; the stored order is most recent first.
  for (auto it = files.rbegin(); it != files.rend(); ++it) FFiles.Add(*it);
  Build();
}

void TRecentFileMenus::Add(const std::string& path) {
  FFiles.Add(path);
  Build();
}

void TRecentFileMenus::Replace(const std::string& old, const std::string& now) {
  FFiles.Replace(old, now);
  Build();
}

void TRecentFileMenus::Build() {
  // An item may be rebuilding its own menu from its handler: it goes once the handler returns.
  for (QMenu* target : {FPopup, FMenu}) {
    for (QAction* item : target->actions()) {
      target->removeAction(item);
      item->deleteLater();
    }
  }
  const std::vector<std::string>& files = FFiles.Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const QString path = QString::fromStdString(files[i]);
    QString caption = path;
    caption.replace(QLatin1String("&"), QLatin1String("&&"));
    for (QMenu* target : {FPopup, FMenu}) {
      QAction* item = target->addAction(caption);
      item->setObjectName(
          (target == FPopup ? QStringLiteral("mniOpenRecent") : QStringLiteral("mniWikiOpenRecent")) +
          QString::number(i));
      item->setData(static_cast<int>(i));
      connect(item, &QAction::triggered, this, [this, path] { emit openRequested(path); });
    }
  }
  FMenu->addSeparator();
  QAction* clear = FMenu->addAction(Caption(captions::MainMenuWikiClearOpenRecent));
  connect(clear, &QAction::triggered, this, &TRecentFileMenus::Clear);
}

void TRecentFileMenus::Clear() {
  if (ShowConfirmMessage(Caption(captions::MainMessageClearOpenRecent), FOwner) != QMessageBox::Yes) {
    return;
  }
  FFiles.Clear();
  Build();
}

}  // namespace brisko
