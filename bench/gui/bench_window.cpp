// Interactive timings of the real window, one JSON object a line on stdout (scripts/bench.sh reads them):
//   bench_window --startup WIKI       in a fresh process: from main() to the first page shown, and the
//                                     resident memory then
//   bench_window --interactive WIKI   page switches in WIKI and in a generated wiki of 20 KB pages,
//                                     keystroke to the view's DOM for 20 KB, 131 KB / 5,000-line and
//                                     1 MB pages, keystroke to repaint in the editor on the 1 MB page,
//                                     paste of a 10 MB image until the view shows it
// Run under a display: xvfb-run -a build/bench-gui/bin/bench_window --startup FILE
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/MainForm.h"
#include "app/PageView.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "storage/WikiFile.h"
#include "ui/MessageBoxes.h"

using namespace brisko;

namespace {

QElapsedTimer gSinceStart;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void Print(const char* row, const std::vector<double>& ms, const char* extra = "") {
  std::printf("{\"row\": \"%s\", \"ms\": [", row);
  for (std::size_t i = 0; i < ms.size(); ++i) std::printf("%s%.2f", i ? ", " : "", ms[i]);
  std::printf("]%s}\n", extra);
  std::fflush(stdout);
}

// Whether the view's content element holds `needle` (textContent: no layout is forced).
bool ContentHas(QWebEngineView* view, const QString& needle) {
  bool done = false, found = false;
  view->page()->runJavaScript(QStringLiteral("(function(){var c=document.getElementById('content');return "
                                             "!!c&&c.textContent.indexOf(%1)>=0;})()")
                                  .arg(QStringLiteral("'") + needle + QStringLiteral("'")),
                              [&](const QVariant& v) {
                                found = v.toBool();
                                done = true;
                              });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  return found;
}

double WaitForContent(QWebEngineView* view, const QString& needle, QElapsedTimer& clock) {
  while (!ContentHas(view, needle)) {
    if (clock.elapsed() > 60000) return -1;
  }
  return clock.nsecsElapsed() / 1e6;
}

void WaitForLoad(QWebEngineView* view) {
  for (;;) {
    bool done = false, complete = false;
    view->page()->runJavaScript(QStringLiteral("document.readyState === 'complete'"), [&](const QVariant& v) {
      complete = v.toBool();
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    if (complete) return;
  }
}

void Settle(int ms) {
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += unit;
  return out;
}

// Pages whose first line names them, so that a switch is seen when that name is in the view.
QString MakeInteractiveWiki(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("interactive.wiki"));
  const std::string document = ReadFile(BRISKO_BENCH_DATA_DIR "/markdown_document.md");
  const std::string page20k = document.substr(0, document.find("\n\n", 20 * 1024) + 1);
  std::string lines;
  for (int i = 0; lines.size() < 131 * 1024 || i < 5000; ++i) {
    lines += i % 100 == 0 ? "## Part " + std::to_string(i / 100) + "\n"
                          : "- item " + std::to_string(i) + " with text\n";
  }
  const std::pair<std::string, std::string> pages[] = {
      {"Page A", "# PageMarkA\n\n" + page20k},
      {"Page B", "# PageMarkB\n\n" + page20k},
      {"Lines", "# LinesMark\n\n" + lines},
      {"Megabyte", "# MegaMark\n\n" + Repeat(document, 1 << 20)},
  };
  TWikiFile wiki;
  wiki.Make(path.toStdString());
  int order = 10;
  for (const auto& [title, text] : pages) {
    TDocument page(wiki);
    page.SetTitle(title);
    page.SetSortOrder(order);
    order += 10;
    page.SetNotation(TNotation::Markdown);
    page.SetContent(text);
    page.Save();
  }
  return path;
}

void ShowWindow(TfrmMain& window) {
  window.resize(1200, 900);
  window.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

int Startup(const QString& wiki) {
  TfrmMain window;
  ShowWindow(window);
  window.OpenWiki(wiki);
  const double shown = WaitForContent(window.brwMain(), QString(), gSinceStart);
  const std::string extra = ", \"rss_kb\": " + std::to_string(ResidentKilobytes());
  Print("startup", {shown}, extra.c_str());
  window.close();
  return shown < 0 ? 1 : 0;
}

void TypeKey(QWidget* target, QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

// Counts paints of the editor's text area.
class TPaintWatch : public QObject {
 public:
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// Milliseconds from selecting the page at `index` until its mark is in the view.
double SwitchTo(TfrmMain& window, int index, const QString& mark) {
  QElapsedTimer clock;
  clock.start();
  window.SelectPageByIndex(index);
  return WaitForContent(window.brwMain(), mark, clock);
}

void PageSwitches(TfrmMain& window, const char* row, int first, const QString& firstMark, int second,
                  const QString& secondMark) {
  SwitchTo(window, first, firstMark);
  std::vector<double> ms;
  for (int round = 0; round < 3; ++round) {
    Settle(300);
    ms.push_back(SwitchTo(window, second, secondMark));
    Settle(300);
    ms.push_back(SwitchTo(window, first, firstMark));
  }
  Print(row, ms);
}

// Evaluates `script` in the view and answers its result.
QVariant Evaluate(QWebEngineView* view, const QString& script) {
  bool done = false;
  QVariant result;
  view->page()->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  return result;
}

// A clock of this process read in milliseconds. The page's performance.now() runs on the same
// monotonic clock from another origin: the offset is taken from the round trip that was shortest.
QElapsedTimer gMonotonic;

double PageClockOffset(QWebEngineView* view) {
  double best = 1e9, offset = 0;
  for (int i = 0; i < 7; ++i) {
    const double before = gMonotonic.nsecsElapsed() / 1e6;
    const double page = Evaluate(view, QStringLiteral("performance.now()")).toDouble();
    const double after = gMonotonic.nsecsElapsed() / 1e6;
    if (after - before < best) {
      best = after - before;
      offset = page - (before + after) / 2;
    }
  }
  return offset;
}

// Inside the page, by the page's clock: the moment the content element gets a node holding the armed
// word, taken as the patch inserts it (the update's script runs in the page's world) or, when the
// content is replaced whole, as an observer of its children first runs; and that observer's moment,
// which waits for the engine's next checkpoint. The benchmark reads them once the view has reported
// its update.
constexpr char kWatchTyping[] = R"JS(
(function(){var c=document.getElementById('content');if(!c)return false;
window.__briskoWant=null;window.__briskoShown=null;window.__briskoObserved=null;
function holds(node){return !!window.__briskoWant&&(node.textContent||'').indexOf(window.__briskoWant)>=0;}
var insert=Node.prototype.insertBefore;
Node.prototype.insertBefore=function(node,before){var typed=this===c&&window.__briskoShown===null&&holds(node);
  var result=insert.call(this,node,before);if(typed)window.__briskoShown=performance.now();return result;};
new MutationObserver(function(records){
  if(!window.__briskoWant||window.__briskoObserved!==null)return;
  var now=performance.now();
  for(var i=0;i<records.length;++i)for(var j=0;j<records[i].addedNodes.length;++j)
    if(holds(records[i].addedNodes[j])){window.__briskoObserved=now;
      if(window.__briskoShown===null)window.__briskoShown=now;return;}
}).observe(c,{childList:true});return true;})()
)JS";

// Keystroke at the end of the page to the typed word in the view's DOM, less the pause the view
// waits for after the last key. The DOM's moment is taken inside the page, so nothing polls it.
void TypingToDom(TfrmMain& window, const char* row, int index, const QString& mark) {
  SwitchTo(window, index, mark);
  // Typing is timed on a page the view has finished loading, not against the load itself.
  WaitForLoad(window.brwMain());
  QWebEngineView* view = window.brwMain();
  if (!Evaluate(view, QString::fromUtf8(kWatchTyping)).toBool()) {
    Print(row, {-1});
    return;
  }
  QsciScintilla* editor = window.Editor()->edtMain();
  editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  std::vector<double> ms, observed;
  for (int round = 0; round < 3; ++round) {
    Settle(400);
    const QString word = QStringLiteral(" zq%1x").arg(QChar('a' + round));
    const double offset = PageClockOffset(view);
    Evaluate(view, QStringLiteral(
                       "window.__briskoShown=null;window.__briskoObserved=null;window.__briskoWant='%1';")
                       .arg(word.mid(1)));
    int updates = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window.PageView(), &TPageView::contentUpdated, [&] { ++updates; });
    for (int i = 0; i + 1 < word.size(); ++i) TypeKey(editor, word[i]);
    const double typed = gMonotonic.nsecsElapsed() / 1e6;
    TypeKey(editor, word.back());
    // The page is read only once the view has reported its update (again only if the observer has
    // not run yet).
    QVariant shown;
    while (gMonotonic.nsecsElapsed() / 1e6 - typed < 60000) {
      if (updates == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        continue;
      }
      shown = Evaluate(view, QStringLiteral("window.__briskoObserved===null?null:[window.__briskoShown,"
                                            "window.__briskoObserved]"));
      if (shown.isValid() && !shown.isNull()) break;
    }
    QObject::disconnect(counting);
    const QVariantList moments = shown.toList();
    const bool found = moments.size() == 2;
    ms.push_back(found ? moments[0].toDouble() - offset - typed - 100.0 : -1);
    observed.push_back(found ? moments[1].toDouble() - offset - typed - 100.0 : -1);
  }
  std::string extra = ", \"observed_ms\": [";
  for (std::size_t i = 0; i < observed.size(); ++i)
    extra += (i ? ", " : "") + QString::number(observed[i], 'f', 2).toStdString();
  extra +=
      "], \"note\": \"after the 100 ms pause, to the typed word inserted in the page's DOM (observed_ms: "
      "to its mutation observer)\"";
  Print(row, ms, extra.c_str());
}

void KeystrokeToRepaint(TfrmMain& window, int index, const QString& mark) {
  SwitchTo(window, index, mark);
  window.Editor()->show();
  QsciScintilla* editor = window.Editor()->edtMain();
  editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  TPaintWatch watch;
  editor->viewport()->installEventFilter(&watch);
  std::vector<double> ms;
  for (int round = 0; round < 10; ++round) {
    Settle(300);
    const int before = watch.Paints;
    QElapsedTimer clock;
    clock.start();
    TypeKey(editor, QChar('k'));
    while (watch.Paints == before && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    ms.push_back(clock.nsecsElapsed() / 1e6);
  }
  editor->viewport()->removeEventFilter(&watch);
  window.Editor()->hide();
  Print("editor keystroke to repaint, 1 MB page", ms);
}

// How many images of the view's content have loaded.
int LoadedImages(QWebEngineView* view) {
  bool done = false;
  int count = 0;
  view->page()->runJavaScript(QStringLiteral("[].filter.call(document.querySelectorAll('#content img'),"
                                             "function(i){return i.complete&&i.naturalWidth>0;}).length"),
                              [&](const QVariant& v) {
                                count = v.toInt();
                                done = true;
                              });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  return count;
}

// Noise, so that its PNG stays about as large as its pixels: 10 MB for this size.
QImage NoiseImage() {
  QImage image(1920, 1820, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = random.generate() | 0xff000000u;
  }
  return image;
}

// From Paste with an image on the clipboard until the view has loaded it: stored as a PNG
// attachment, its reference inserted, the page shown again and the image decoded.
void PasteImage(TfrmMain& window, int index, const QString& mark) {
  SwitchTo(window, index, mark);
  WaitForLoad(window.brwMain());
  window.Editor()->show();
  QsciScintilla* editor = window.Editor()->edtMain();
  editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  const QImage image = NoiseImage();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QApplication::clipboard()->setImage(image);
  std::vector<double> ms;
  for (int round = 0; round < 3; ++round) {
    Settle(1100);  // pasted images are named by the second
    const int before = LoadedImages(window.brwMain());
    QElapsedTimer clock;
    clock.start();
    window.Editor()->Actions()->actPaste->trigger();
    while (LoadedImages(window.brwMain()) <= before && clock.elapsed() < 60000) {
    }
    ms.push_back(clock.elapsed() < 60000 ? clock.nsecsElapsed() / 1e6 : -1);
  }
  window.Editor()->hide();
  const std::string note = ", \"note\": \"PNG of " + QString::number(png.size() / 1e6, 'f', 1).toStdString() +
                           " MB, from Paste to the image loaded in the view\"";
  Print("paste a 10 MB image until the view shows it", ms, note.c_str());
}

// A few words of the page's first line as the view shows them, without the heading marks.
QString FirstWords(const TfrmMain& window, int index) {
  const std::string& text = window.DocumentList()[static_cast<std::size_t>(index)].Content();
  const QString line = QString::fromStdString(text.substr(0, text.find('\n')));
  qsizetype start = 0;
  while (start < line.size() && (line[start] == '#' || line[start] == '*' || line[start] == ' ')) ++start;
  return line.mid(start, 12);
}

int Interactive(const QString& largeWiki) {
  QTemporaryDir dir;
  const QString wiki = MakeInteractiveWiki(dir);
  TfrmMain window;
  ShowWindow(window);
  window.OpenWiki(wiki);
  WaitForContent(window.brwMain(), QStringLiteral("PageMark"), gSinceStart);
  PageSwitches(window, "page switch, 20 KB page", 0, QStringLiteral("PageMarkA"), 1,
               QStringLiteral("PageMarkB"));
  TypingToDom(window, "keystroke to DOM, 20 KB page", 0, QStringLiteral("PageMarkA"));
  TypingToDom(window, "keystroke to DOM, 131 KB / 5,000-line page", 2, QStringLiteral("LinesMark"));
  TypingToDom(window, "keystroke to DOM, 1 MB page", 3, QStringLiteral("MegaMark"));
  KeystrokeToRepaint(window, 3, QStringLiteral("MegaMark"));
  PasteImage(window, 0, QStringLiteral("PageMarkA"));
  // Typed words are not kept: the generated wiki goes with the folder.

  if (!largeWiki.isEmpty()) {
    window.OpenWiki(largeWiki);
    window.SelectPageByTitle("Render target");
    const int target = window.CurrentIndex();
    QElapsedTimer clock;
    clock.start();
    WaitForContent(window.brwMain(), QString(), clock);
    // The 20 KB page and the page after it, in the middle of the 100,000.
    PageSwitches(window, "page switch, 20 KB page in the 100,000-page wiki", target,
                 FirstWords(window, target), target + 1, FirstWords(window, target + 1));
  }
  window.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gSinceStart.start();
  gMonotonic.start();
  if (argc < 3 || (std::strcmp(argv[1], "--startup") != 0 && std::strcmp(argv[1], "--interactive") != 0)) {
    std::fprintf(stderr, "usage: bench_window --startup WIKI | --interactive [LARGE_WIKI]\n");
    return 2;
  }
  RegisterBrowserSchemes();
  QApplication app(argc, argv);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.filePath(QStringLiteral("config")).toUtf8());
  SetMessageHook([](TMessageKind, const QString&, QWidget*) { return QMessageBox::Yes; });
  const QString wiki = QString::fromLocal8Bit(argv[2]);
  return std::strcmp(argv[1], "--startup") == 0 ? Startup(wiki) : Interactive(wiki);
}
