#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <optional>

class QPushButton;
class QTreeWidget;

namespace brisko {

class TWikiSession;

// The files attached to one page: name, size, type and a thumbnail for images, with attach,
// rename (the page's references follow), delete, save as, open with the system's program and
// clean up. Works on the page by id, so a page moved in the list meanwhile stays the one shown.
class TfrmAttachments : public QDialog {
  Q_OBJECT

 public:
  TfrmAttachments(TWikiSession& session, std::int32_t pageId, QWidget* parent = nullptr);

  QTreeWidget* lvwFiles() const { return FList; }
  QPushButton* btnDelete() const { return FDelete; }
  QString SelectedName() const;
  void Refresh();

  // What the buttons do once their choice is made; each shows its own refusal.
  bool AttachFiles(const QStringList& paths);
  bool RenameAttachment(const QString& name, const QString& newName);
  // Asks first.
  bool DeleteAttachment(const QString& name);
  bool SaveAttachment(const QString& name, const QString& path);
  bool OpenAttachment(const QString& name);
  // Says how much it freed.
  std::optional<long long> CleanUp();

 signals:
  // A rename rewrote the page's text.
  void pageTextChanged();

 private:
  int PageIndex() const;
  // A refusal of the attachments in the current language, naming the page.
  void ShowFailure(const std::exception& error);
  void SetCaptions();
  void UpdateButtons();

  TWikiSession& FSession;
  std::int32_t FPageId;
  QTreeWidget* FList = nullptr;
  QPushButton* FAttach = nullptr;
  QPushButton* FRename = nullptr;
  QPushButton* FDelete = nullptr;
  QPushButton* FSaveAs = nullptr;
  QPushButton* FOpen = nullptr;
  QPushButton* FCleanUp = nullptr;
  QPushButton* FClose = nullptr;
};

}  // namespace brisko
