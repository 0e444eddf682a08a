// Window time of opening a wiki of 100,000 pages against one of two, and of creating,
// renaming and deleting a page in it, with the list's scroll position before and after.
// Run: xvfb-run -a build/release/bin/bench_page_list_window
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

#include "../BenchWiki.h"
#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PageListView.h"
#include "editor/EditorForm.h"
#include "ui/MessageBoxes.h"

using namespace brisko;

namespace {

QString MakeWiki(const QTemporaryDir& dir, int count) {
  const QString path = dir.filePath(QStringLiteral("bench-%1.wiki").arg(count));
  brisko::bench::MakeBenchWiki(path.toStdString(), count);
  return path;
}

// Milliseconds until the view's content element holds text.
double WaitForPage(QWebEngineView* view, QElapsedTimer& clock) {
  for (;;) {
    bool done = false, shown = false;
    view->page()->runJavaScript(QStringLiteral("!!document.getElementById('content') && "
                                               "document.getElementById('content').innerText.length > 0"),
                                [&](const QVariant& v) {
                                  shown = v.toBool();
                                  done = true;
                                });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (shown) return clock.nsecsElapsed() / 1e6;
  }
}

// Answers the next page-name box with `name` as soon as it is shown (an empty name cancels).
void AnswerNameBox(const QString& name) {
  auto* poll = new QTimer;
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [poll, name] {
    if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      box->setTextValue(name);
      name.isEmpty() ? box->reject() : box->accept();
    }
  });
  poll->start();
}

template <typename F>
double Time(F&& f) {
  QElapsedTimer clock;
  clock.start();
  f();
  return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBrowserSchemes();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  SetMessageHook([](TMessageKind, const QString&, QWidget*) { return QMessageBox::Yes; });
  const QString small = MakeWiki(dir, 2);
  const QString large = MakeWiki(dir, 100000);

  TfrmMain window;
  window.show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  for (const QString& wiki : {small, large, small, large}) {
    QElapsedTimer clock;
    clock.start();
    window.OpenWiki(wiki);
    const double call = clock.nsecsElapsed() / 1e6;
    const double shown = WaitForPage(window.brwMain(), clock);
    std::printf("open %-16s OpenWiki %7.1f ms, first page shown after %7.1f ms\n",
                qPrintable(QFileInfo(wiki).fileName()), call, shown);
  }

  QScrollBar* scroll = window.lsbTitle()->verticalScrollBar();
  window.SelectPageByIndex(50000);
  while (window.CurrentIndex() != 50000) QCoreApplication::processEvents();
  // The current page in the middle of the list, so that the page after it is in view too.
  window.lsbTitle()->scrollTo(window.lsbTitle()->model()->index(50000, 0),
                              QAbstractItemView::PositionAtCenter);
  for (int round = 0; round < 3; ++round) {
    const int before = scroll->value();
    const QString name = QStringLiteral("bench %1").arg(round);
    const double create = Time([&] { window.CreateNewPage(name.toStdString()); });
    window.Editor()->hide();
    const int afterCreate = scroll->value();
    AnswerNameBox(name + QStringLiteral(" renamed"));
    const double rename = Time([&] { window.Actions()->actChangePageName->trigger(); });
    const int afterRename = scroll->value();
    // The name box alone, cancelled: what the rename costs beyond it is the window's work.
    AnswerNameBox(QString());
    const double box = Time([&] { window.Actions()->actChangePageName->trigger(); });
    const double remove = Time([&] { window.Actions()->actDeletePage->trigger(); });
    std::printf(
        "create %6.1f ms, rename %6.1f ms (%6.1f ms with its name box), delete %6.1f ms; scroll %d -> %d, "
        "%d, %d\n",
        create, rename - box, rename, remove, before, afterCreate, afterRename, scroll->value());
  }
  window.close();
  return 0;
}
