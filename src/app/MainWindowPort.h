#pragma once

#include <QString>
#include <functional>
#include <string>

#include "storage/Notation.h"

class QMainWindow;
class QObject;
class QWidget;

namespace brisko {

class TfrmEditor;
class TMainActions;
class TPageView;
class TWikiEvents;
class TWikiSession;
class TWikiSettings;

// What the main window's helpers (links, recovery) need of it, so that they reach neither its
// widgets nor its header. The main window implements it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;

  // The owner of the helpers' dialogs, actions and menus.
  virtual QMainWindow& Window() = 0;
  virtual TWikiSession& Session() = 0;
  virtual TWikiSettings& Settings() = 0;
  virtual TWikiEvents& Events() = 0;
  virtual TMainActions& Actions() = 0;
  virtual TfrmEditor& Editor() = 0;
  virtual TPageView& PageView() = 0;

  // Saves the editor's text into the current page (asking first when it would empty it).
  virtual void WriteContent() = 0;
  // Renders the current page again.
  virtual void ReloadContent() = 0;
  // The editor's read-only state and the window titles follow the current page's flags.
  virtual void ShowPageState() = 0;
  // Shows the page at `index` as a click on the page list does.
  virtual void ShowPage(int index) = 0;
  // Shows the page at `index` now, without the click's deferral.
  virtual void SwitchToPage(int index) = 0;
  // Creates a page named `title` in `notation` after the current one, as the page-name box does.
  virtual void CreatePage(const std::string& title, TNotation notation) = 0;
  // Shows the page a command just made current and opens the editor on it.
  virtual void ShowCreatedPage() = 0;
  // Opens the wiki at `path` in the window, leaving the open one.
  virtual void OpenWiki(const QString& path) = 0;
  // The open wiki was moved from `oldPath` to the session's path.
  virtual void WikiMoved(const QString& oldPath) = 0;

  // A tab of the side panel; `shown` runs whenever it becomes the current tab, while `listener` lives.
  virtual void AddSideTab(QWidget* tab, QObject* listener, std::function<void()> shown) = 0;
  virtual void SetSideTabText(QWidget* tab, const QString& text) = 0;
  virtual bool IsSideTabCurrent(const QWidget* tab) const = 0;
};

}  // namespace brisko
