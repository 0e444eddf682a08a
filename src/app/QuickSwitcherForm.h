#pragma once

#include <QFrame>
#include <cstdint>
#include <string>
#include <vector>

#include "wiki/QuickSwitcher.h"

class QLineEdit;
class QListWidget;

namespace brisko {

// The quick switcher: a small popup over the main window with a line for a few letters and the
// best page titles and headings below it. Keys only: the arrows move in the list, Enter opens,
// Escape closes.
class TfrmQuickSwitcher : public QFrame {
  Q_OBJECT

 public:
  static constexpr std::size_t kShown = 50;

  explicit TfrmQuickSwitcher(QWidget* owner);

  // What it ranks; kept between showings.
  void SetItems(std::vector<TSwitchItem> items) { FSwitcher.Reset(std::move(items)); }
  // Shows the popup over its owner with an empty query; `recent` are page ids, most recent first.
  void Popup(const std::vector<std::int32_t>& recent);
  QLineEdit* edtQuery() const { return FQuery; }
  QListWidget* lsbResults() const { return FResults; }
  void SetCaptions();
  // The results of the query typed so far.
  void UpdateResults();

 signals:
  void chosen(std::int32_t pageId, const std::string& headingId);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int row);

  TQuickSwitcher FSwitcher;
  std::vector<TSwitchMatch> FMatches;
  QLineEdit* FQuery;
  QListWidget* FResults;
};

}  // namespace brisko
