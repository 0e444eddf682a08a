// The window's side of the links between pages on a large wiki (make_bench_wiki's), one JSON object a
// line on stdout (bench/report.py reads them):
//   - the backlinks tab shown the first time: the link index built, with the memory it took;
//   - a save of the shown page until its backlinks are listed again;
//   - the quick switcher: opening it, and each keystroke until its result list is filled and painted.
// Run under a display: xvfb-run -a build/bench-gui/bin/bench_links_window WIKI
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/LinkCommands.h"
#include "app/MainForm.h"
#include "app/QuickSwitcherForm.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "ui/MessageBoxes.h"

using namespace brisko;

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void Print(const char* row, const std::vector<double>& ms, const std::string& note = {}) {
  std::printf("{\"row\": \"%s\", \"ms\": [", row);
  for (std::size_t i = 0; i < ms.size(); ++i) std::printf("%s%.2f", i ? ", " : "", ms[i]);
  std::printf("]%s}\n", note.empty() ? "" : (", \"note\": \"" + note + "\"").c_str());
  std::fflush(stdout);
}

// Runs the event loop until `done` holds.
template <typename F>
void Until(F&& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Since(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_links_window WIKI\n");
    return 2;
  }
  RegisterBrowserSchemes();
  QApplication app(argc, argv);
  SetMessageHook([](TMessageKind, const QString&, QWidget*) { return QMessageBox::Yes; });
  TfrmMain window;
  window.show();
  window.OpenWiki(QString::fromLocal8Bit(argv[1]));
  if (!window.Session().IsOpen()) return 1;
  TLinkCommands* links = window.Links();
  bool refreshed = false;
  QObject::connect(links, &TLinkCommands::backlinksRefreshed, [&] { refreshed = true; });

  // Once the first page is shown the index is built in slices between events: the whole build, and
  // the longest the event loop waited for one slice.
  const long before = ResidentKilobytes();
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer turn;
  turn.start();
  double longest = 0;
  while (!window.Session().Links().LinkIndexBuilt()) {
    turn.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, Since(turn));
  }
  const double build = Since(clock);
  const long after = ResidentKilobytes();
  Print("link index built in slices after the first page, 100,000 pages", {build},
        "longest wait of the event loop " + std::to_string(static_cast<int>(longest + 0.5)) + " ms, +" +
            std::to_string((after - before) / 1024) + " MB resident");
  clock.restart();
  window.pgcSide()->setCurrentWidget(links->lsbBacklinks());
  Until([&] { return refreshed; });
  Print("backlinks tab shown, 100,000 pages", {Since(clock)});

  // The most linked page, so the list has the most to show.
  int target = 0;
  std::size_t most = 0;
  const TLinkIndex& index = window.Session().Links().LinkIndex();
  for (std::size_t i = 0; i < window.DocumentList().size(); ++i) {
    const std::size_t count = index.LinkingPageCount(window.DocumentList()[i].Title());
    if (count > most) {
      most = count;
      target = static_cast<int>(i);
    }
  }
  if (target != window.CurrentIndex()) {
    refreshed = false;
    window.SelectPageByIndex(target);
    Until([&] { return window.CurrentIndex() == target && refreshed; });
  }

  std::vector<double> saves;
  QsciScintilla* editor = window.Editor()->edtMain();
  for (int round = 0; round < 15; ++round) {
    editor->append(QStringLiteral("\nsaved again %1").arg(round));
    refreshed = false;
    clock.restart();
    window.WriteContent();
    Until([&] { return refreshed; });
    saves.push_back(Since(clock));
  }
  Print("save to backlinks listed again, 100,000 pages", saves,
        std::to_string(most) + " links to the page shown; the write to the file included");

  // The quick switcher: every page and heading ranked per keystroke.
  TfrmQuickSwitcher* popup = links->QuickSwitcher();
  std::vector<double> opens, keys;
  for (int round = 0; round < 3; ++round) {
    clock.restart();
    links->actQuickSwitcher()->trigger();
    Until([&] { return popup->isVisible(); });
    opens.push_back(Since(clock));
    for (const QString& query :
         {QStringLiteral("page 12 gen"), QStringLiteral("zq"), QStringLiteral("qkk")}) {
      popup->edtQuery()->clear();
      QCoreApplication::processEvents();
      for (QChar letter : query) {
        clock.restart();
        popup->edtQuery()->insert(QString(letter));
        // Results are listed when the list has painted them.
        popup->lsbResults()->repaint();
        keys.push_back(Since(clock));
      }
    }
    popup->close();
  }
  Print("quick switcher opened, 100,000 pages", opens, "every title and heading handed to the ranking");
  Print("quick switcher keystroke to results, 100,000 pages", keys, "list filled and painted");
  window.close();
  return 0;
}
