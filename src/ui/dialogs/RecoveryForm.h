#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace brisko {

// Offers one unsaved text found after a crash: the page's stored text against the recovered one
// as a diff, then restore it into the editor, discard it, or decide at the next open.
class TfrmRecovery : public QDialog {
  Q_OBJECT

 public:
  enum class TAnswer { Later, Restore, Discard };

  // `storedChangedSince`: the stored text was written after the recovery, so both hold work.
  // `pageGone`: the page no longer exists; restoring makes it again.
  // `writtenAt`: when the recovered text was written, in seconds since 1970.
  TfrmRecovery(const std::string& title, const std::string& stored, const std::string& recovered,
               bool storedChangedSince, bool pageGone, std::int64_t writtenAt, QWidget* parent = nullptr);

  TAnswer Answer() const { return FAnswer; }
  QLabel* lblMessage() const { return FMessage; }
  QTextBrowser* txtDiff() const { return FDiff; }
  QPushButton* btnRestore() const { return FRestore; }
  QPushButton* btnDiscard() const { return FDiscard; }
  QPushButton* btnLater() const { return FLater; }

 private:
  TAnswer FAnswer = TAnswer::Later;
  QLabel* FMessage;
  QTextBrowser* FDiff;
  QPushButton* FRestore;
  QPushButton* FDiscard;
  QPushButton* FLater;
};

}  // namespace brisko
