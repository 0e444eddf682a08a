#pragma once

// Shared helpers of the GUI tests: a main() that registers the web view's schemes first, a
// message-box hook that records instead of blocking, wiki fixtures and script evaluation.

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/MainForm.h"
#include "app/PageListView.h"
#include "storage/Document.h"
#include "storage/SchemaSettings.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "ui/MessageBoxes.h"

namespace brisko::test {

struct TPageSpec {
  std::string Title;
  TNotation Notation;
  std::string Text;
};

// Every message box is recorded; confirmations get the next of `ConfirmAnswers`, then
// `ConfirmAnswer`.
class TMessageLog {
 public:
  TMessageLog() {
    SetMessageHook([this](TMessageKind kind, const QString& text, QWidget*) {
      Messages.push_back({kind, text});
      if (kind != TMessageKind::Confirm) return QMessageBox::Ok;
      if (ConfirmAnswers.empty()) return ConfirmAnswer;
      const QMessageBox::StandardButton answer = ConfirmAnswers.front();
      ConfirmAnswers.erase(ConfirmAnswers.begin());
      return answer;
    });
  }
  ~TMessageLog() { SetMessageHook(nullptr); }

  struct TEntry {
    TMessageKind Kind;
    QString Text;
  };
  std::vector<TEntry> Messages;
  std::vector<QMessageBox::StandardButton> ConfirmAnswers;
  QMessageBox::StandardButton ConfirmAnswer = QMessageBox::Yes;
};

// A fresh settings and state folder for each window; the wiki files live in the same temporary folder.
class TSandbox {
 public:
  TSandbox() {
    qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toUtf8());
    // The backups the window makes of each wiki it opens stay in the sandbox too.
    qputenv("XDG_STATE_HOME", Dir.filePath(QStringLiteral("state")).toUtf8());
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }

  // Makes a wiki with the pages in this order; "LastOpenPage" is set when given.
  QString MakeWiki(const QString& name, const std::vector<TPageSpec>& pages,
                   const std::string& lastPage = {}) const {
    const QString path = Path(name);
    TWikiFile wiki;
    wiki.Make(path.toStdString());
    int sortOrder = 10;
    for (const TPageSpec& spec : pages) {
      TDocument page(wiki);
      page.SetTitle(spec.Title);
      page.SetNotation(spec.Notation);
      page.SetSortOrder(sortOrder);
      sortOrder += 10;
      page.SetContent(spec.Text);
      page.Save();
    }
    if (!lastPage.empty()) TSchemaSettings(wiki).SetLastOpenPage(lastPage);
    return path;
  }

  QTemporaryDir Dir;
};

// The stored text of a page, read through a connection of its own.
inline std::string StoredText(const QString& wiki, const std::string& title) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement select(
      connection, "SELECT c.content FROM documents d JOIN contents c ON c.id = d.id WHERE d.title = :Title;");
  select.Bind("Title", title);
  return select.Step() ? select.ColumnText(0) : std::string("<no page>");
}

// Every kept version of a page, oldest first.
inline std::vector<std::string> VersionTexts(const QString& wiki, const std::string& title) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement select(connection,
                    "SELECT h.content FROM page_history h JOIN documents d ON d.id = h.page_id "
                    "WHERE d.title = :Title ORDER BY h.id;");
  select.Bind("Title", title);
  std::vector<std::string> texts;
  while (select.Step()) texts.push_back(select.ColumnText(0));
  return texts;
}

// SQLite's own check of the file: "ok" for a sound one.
inline std::string IntegrityCheck(const QString& wiki) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement check(connection, "PRAGMA integrity_check;");
  return check.Step() ? check.ColumnText(0) : std::string("<no answer>");
}

inline std::string StoredSetting(const QString& wiki, const std::string& key) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement select(connection, "SELECT value FROM schemata WHERE key = :Key;");
  select.Bind("Key", key);
  return select.Step() ? select.ColumnText(0) : std::string();
}

// Runs a script in the view and waits for its result.
inline QVariant Evaluate(QWebEngineView* view, const QString& script) {
  QVariant result;
  bool done = false;
  view->page()->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 20000) QTest::qWait(10);
  return result;
}

// Waits until the shown document's content element holds `needle` in its text.
inline bool WaitForContent(QWebEngineView* view, const QString& needle, int timeoutMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    QVariant text;
    bool done = false;
    view->page()->runJavaScript(
        QStringLiteral("(function(){var c=document.getElementById('content');return c?c.innerText:'';})()"),
        [&](const QVariant& value) {
          text = value;
          done = true;
        });
    QElapsedTimer step;
    step.start();
    while (!done && step.elapsed() < 5000) QTest::qWait(20);
    if (text.toString().contains(needle)) return true;
    QTest::qWait(50);
  }
  return false;
}

// The centre of row `row` of a list view, where a click lands on it.
inline QPoint RowCentre(QAbstractItemView* list, int row) {
  return list->visualRect(list->model()->index(row, 0)).center();
}

inline void ShowAndWait(TfrmMain& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Runs `answer` on the next modal dialog of type T as soon as it is shown; the returned poll
// may be deleted to stop waiting.
template <typename T>
QTimer* WhenModal(std::function<void(T*)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start();
  return poll;
}

}  // namespace brisko::test

// The interface follows the locale; the tests read the Japanese one whatever the shell uses.
#define BRISKO_GUI_TEST_MAIN(TestClass)     \
  int main(int argc, char** argv) {         \
    qunsetenv("LC_ALL");                    \
    qputenv("LC_MESSAGES", "ja_JP.UTF-8");  \
    brisko::RegisterBrowserSchemes();       \
    QApplication app(argc, argv);           \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }
