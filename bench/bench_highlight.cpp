// Highlighting a 1 MB Markdown page: the whole page once, and the restyle one keystroke at
// the page's end costs. With the window library built, the same keystroke is also measured
// through the text component, as the editor runs it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editing/MarkdownTokenizer.h"

#ifdef BRISKO_BENCH_QT
#include <Qsci/qsciscintilla.h>
#include <QApplication>

#include "editor/SynHighlighter.h"
#endif

namespace {

using namespace brisko;

constexpr std::size_t kMegabyte = 1 << 20;

// The sample page repeated to 1 MB, with fenced code, HTML and a comment in every copy.
std::string MegabytePage() {
  std::ifstream in(BRISKO_BENCH_DATA_DIR "/markdown_document.md", std::ios::binary);
  std::ostringstream sample;
  sample << in.rdbuf();
  const std::string unit = sample.str() + "\n```\ncode\n```\n<div class=\"x\">\n<!-- a\nb -->\n";
  std::string page;
  while (page.size() < kMegabyte) page += unit;
  return page;
}

std::vector<std::string_view> Lines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void BM_HighlightWholePage(benchmark::State& state) {
  const std::string page = MegabytePage();
  const std::vector<std::string_view> lines = Lines(page);
  THighlightTokens tokens;
  for (auto _ : state) {
    TMarkdownRange range;
    for (const std::string_view line : lines) {
      tokens.clear();
      TokenizeMarkdownLine(line, range, tokens);
    }
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_HighlightWholePage)->Unit(benchmark::kMillisecond);

// One key typed on the last line: that line is tokenized again from the state the line
// before ended in; nothing before it is touched.
void BM_KeystrokeAtEnd(benchmark::State& state) {
  std::string page = MegabytePage() + "typing here";
  const std::vector<std::string_view> lines = Lines(page);
  std::vector<int> ends;
  TMarkdownRange range;
  THighlightTokens tokens;
  for (const std::string_view line : lines) {
    tokens.clear();
    TokenizeMarkdownLine(line, range, tokens);
    ends.push_back(range.Pack());
  }
  std::string last(lines.back());
  for (auto _ : state) {
    last += 'x';
    TMarkdownRange lineRange = TMarkdownRange::Unpack(ends[ends.size() - 2]);
    tokens.clear();
    TokenizeMarkdownLine(last, lineRange, tokens);
    benchmark::DoNotOptimize(tokens.data());
    if (last.size() > 200) last.resize(20);
  }
}
BENCHMARK(BM_KeystrokeAtEnd)->Unit(benchmark::kMicrosecond);

#ifdef BRISKO_BENCH_QT
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_highlight";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// The same keystroke through the component: insert at the end, then let it style what the
// change left unstyled (from its end-styled position, as painting asks). Without a
// highlighter the loop measures what the component itself spends on the keystroke.
void KeystrokeInEditor(benchmark::State& state, bool highlighted) {
  EnsureApplication();
  QsciScintilla editor;
  TSynMarkdownSyn lexer(&editor);
  editor.setUtf8(true);
  if (highlighted) editor.setLexer(&lexer);
  editor.setText(QString::fromStdString(MegabytePage()));
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  for (auto _ : state) {
    const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(end), "x");
    const long unstyled = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(unstyled), -1L);
  }
  editor.setLexer(nullptr);
}
BENCHMARK_CAPTURE(KeystrokeInEditor, highlighted, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeystrokeInEditor, plain_component, false)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
