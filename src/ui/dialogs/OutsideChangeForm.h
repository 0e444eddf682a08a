#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace brisko {

// The page being edited was changed by another program: shows their text against the edited one
// and asks which to keep. Every answer keeps both texts somewhere, so there is no way to close
// without one.
class TfrmOutsideChange : public QDialog {
  Q_OBJECT

 public:
  enum class TAnswer { KeepMine, TakeTheirs, KeepBoth };

  // `pageGone`: the page was deleted outside; keeping mine makes it again.
  TfrmOutsideChange(const std::string& title, const std::string& theirs, const std::string& mine,
                    bool pageGone, QWidget* parent = nullptr);

  TAnswer Answer() const { return FAnswer; }
  QTextBrowser* txtDiff() const { return FDiff; }
  QPushButton* btnKeepMine() const { return FKeepMine; }
  QPushButton* btnTakeTheirs() const { return FTakeTheirs; }
  QPushButton* btnKeepBoth() const { return FKeepBoth; }

  void reject() override {}

 private:
  TAnswer FAnswer = TAnswer::KeepMine;
  QTextBrowser* FDiff;
  QPushButton* FKeepMine;
  QPushButton* FTakeTheirs;
  QPushButton* FKeepBoth;
};

}  // namespace brisko
