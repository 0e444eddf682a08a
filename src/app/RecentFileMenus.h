#pragma once

#include <QObject>

#include "wiki/RecentFile.h"

class QMenu;

namespace brisko {

// The recent wikis in the drop-down of the open button and in the Wiki menu, with the item
// that clears them.
class TRecentFileMenus : public QObject {
  Q_OBJECT

 public:
  TRecentFileMenus(QMenu* popup, QMenu* menu, QWidget* owner);

  const TRecentFile& Files() const { return FFiles; }
  // `files` most recent first, as stored.
  void Restore(const std::vector<std::string>& files);
  void Add(const std::string& path);
  // See TRecentFile::Replace.
  void Replace(const std::string& old, const std::string& now);
  void Build();

 signals:
  void openRequested(const QString& path);

 private:
  void Clear();

  TRecentFile FFiles{10};
  QMenu* FPopup;
  QMenu* FMenu;
  QWidget* FOwner;
};

}  // namespace brisko
