#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

namespace brisko {

class TfrmAttachments;
class IMainWindow;

// The main window's attachments: the "Attachments" item of the Wiki menu and the page list's
// menu, which shows the current page's files, and links to a file in the view, which open it
// with the system's program.
class TAttachmentCommands : public QObject {
  Q_OBJECT

 public:
  explicit TAttachmentCommands(IMainWindow& main);

  QAction* actAttachments() const { return FShow; }
  // Shows the current page's files (window-modal); none without a page.
  TfrmAttachments* ShowAttachments();
  // The attachment `name` of the page `pageId` of the open wiki, opened outside the program.
  bool OpenLinked(int pageId, const QString& name);

 private:
  void SetCaptions();
  void UpdateActions();
  void PageTextChanged();

  IMainWindow& FMain;
  QAction* FShow = nullptr;
  QPointer<TfrmAttachments> FForm;
};

}  // namespace brisko
