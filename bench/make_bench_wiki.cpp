// Generates the large wiki of the storage benchmarks: `count` pages (100,000 by default) of
// realistic lengths in the three notations, English and Japanese, with page links between
// them, and beside it one text file holding the same titles and texts for grep to read.
// Usage: make_bench_wiki WIKI TEXTFILE [COUNT]
// Fixed pages the benchmark names: "Render target" (a 20 KB Markdown-style page with page links,
// in the middle of the list). Pages start with "The needle" on a line of their own now and then,
// and "Quokka" appears in several letter cases, so that searches find a few hundred pages.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "storage/Document.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace {

using namespace brisko;

const char* const kEnglish[] = {
    "the",     "page",   "wiki",     "note",   "meeting", "project", "release", "backup", "server", "design",
    "review",  "draft",  "summary",  "budget", "plan",    "task",    "issue",   "report", "theme",  "editor",
    "window",  "search", "template", "list",   "table",   "link",    "history", "import", "export", "script",
    "of",      "and",    "to",       "with",   "for",     "from",    "about",   "after",  "before", "under",
    "quickly", "again",  "together", "weekly", "shared",  "open",    "closed",  "new",    "old",    "small"};
const char* const kJapanese[] = {
    "会議",     "議事録", "予定",   "資料",   "確認",   "作業",   "報告",     "設計", "仕様", "検索",
    "表示",     "編集",   "保存",   "削除",   "追加",   "変更",   "一覧",     "項目", "担当", "期限",
    "について", "を行う", "が必要", "とする", "である", "した。", "します。", "の件", "と",   "に"};

struct TGenerator {
  std::mt19937 random{20261215};
  std::vector<std::string> titles;

  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

  std::string EnglishSentence() {
    std::string s;
    const std::size_t words = 6 + Pick(12);
    for (std::size_t i = 0; i < words; ++i) {
      if (i) s += ' ';
      std::string word = kEnglish[Pick(std::size(kEnglish))];
      if (i == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      s += word;
    }
    if (Chance(0.002)) s += " Quokka";
    if (Chance(0.001)) s += " QUOKKA sighting";
    return s + ".";
  }

  std::string JapaneseSentence() {
    std::string s;
    const std::size_t words = 6 + Pick(10);
    for (std::size_t i = 0; i < words; ++i) s += kJapanese[Pick(std::size(kJapanese))];
    if (Chance(0.002)) s += "quokka";
    return s + "。";
  }

  std::string Sentence(bool japanese) { return japanese ? JapaneseSentence() : EnglishSentence(); }

  std::string Link(bool pukiwiki) {
    if (titles.empty()) return "[[FrontPage]]";
    const std::string& title = titles[Pick(titles.size())];
    if (Chance(0.3)) return pukiwiki ? "[[see>" + title + "]]" : "[[see|" + title + "]]";
    return "[[" + title + "]]";
  }

  std::string Paragraph(bool japanese, bool pukiwiki, bool links) {
    std::string p;
    const std::size_t sentences = 1 + Pick(4);
    for (std::size_t i = 0; i < sentences; ++i) {
      if (i) p += japanese ? "" : " ";
      p += Sentence(japanese);
      if (links && Chance(0.25)) p += " " + Link(pukiwiki);
    }
    return p;
  }

  std::string MarkdownBlock(bool japanese, int& heading) {
    switch (Pick(8)) {
      case 0:
        return "## " + std::to_string(++heading) + ". " + Sentence(japanese);
      case 1:
        return "- " + Sentence(japanese) + "\n- " + Sentence(japanese) + "\n  - " + Sentence(japanese);
      case 2:
        return "> " + Paragraph(japanese, false, true);
      case 3:
        return "| a | b |\n|---|---|\n| " + Sentence(japanese) + " | **x** |\n| `code` | y |";
      case 4:
        return "```\nint main() { return " + std::to_string(Pick(100)) + "; }\n```";
      default:
        return Paragraph(japanese, false, true);
    }
  }

  std::string PukiwikiBlock(bool japanese, int& heading) {
    switch (Pick(8)) {
      case 0:
        return "** " + std::to_string(++heading) + ". " + Sentence(japanese);
      case 1:
        return "- " + Sentence(japanese) + "\n-- " + Sentence(japanese) + "\n+ " + Sentence(japanese);
      case 2:
        return "> " + Paragraph(japanese, true, true);
      case 3:
        return "|~a|~b|h\n|" + Sentence(japanese) + "|''x''|\n|&color(red){y};|z|";
      case 4:
        return "#contents";
      default:
        return Paragraph(japanese, true, true) + (Chance(0.2) ? "((a footnote))" : "");
    }
  }

  // Lengths spread as page lengths do: most pages short, a few long (median about 1.2 KB).
  std::size_t PageLength() {
    std::lognormal_distribution<double> length(std::log(1200.0), 0.9);
    return static_cast<std::size_t>(std::min(80000.0, std::max(40.0, length(random))));
  }

  std::string PageText(int notation, bool japanese, std::size_t length) {
    std::string text;
    int heading = 0;
    if (notation == 1) text += "# " + Sentence(japanese) + "\n\n";
    if (notation == 2) text += "* " + Sentence(japanese) + "\n";
    if (Chance(0.004)) text += "The needle is here\n\n";
    while (text.size() < length) {
      if (notation == 1)
        text += MarkdownBlock(japanese, heading) + "\n\n";
      else if (notation == 2)
        text += PukiwikiBlock(japanese, heading) + "\n";
      else
        text += Paragraph(japanese, false, false) + "\n";
      if (Chance(0.002)) text += "The needle again, in the middle\n\n";
    }
    return text;
  }

  std::string Title(int i, bool japanese) {
    std::ostringstream s;
    if (japanese) {
      s << kJapanese[Pick(20)] << kJapanese[Pick(20)] << " " << i;
    } else {
      std::string first = kEnglish[Pick(30)];
      first[0] = static_cast<char>(first[0] - 'a' + 'A');
      s << first << ' ' << kEnglish[Pick(30)] << ' ' << i;
    }
    return s.str();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_bench_wiki WIKI TEXTFILE [COUNT]\n");
    return 2;
  }
  const int count = argc > 3 ? std::atoi(argv[3]) : 100000;
  std::remove(argv[1]);
  TWikiFile wiki;
  wiki.Make(argv[1]);
  std::ofstream all(argv[2], std::ios::binary);
  TGenerator generator;
  TConnection& connection = wiki.Connection();
  std::size_t bytes = 0;
  wiki.Transaction([&] {
    TStatement page(
        connection,
        "INSERT INTO documents(title, sort_order, read_only, deletion_protection, notation, updated_at) "
        "VALUES(:Title, :SortOrder, 0, 0, :Notation, :UpdatedAt);");
    TStatement text(
        connection,
        "INSERT INTO contents(id, content, updated_at) VALUES(last_insert_rowid(), :Content, :UpdatedAt);");
    for (int i = 0; i < count; ++i) {
      const bool japanese = generator.Chance(0.4);
      // Markdown style for about half the pages, PukiWiki style for a third, plain text for the rest.
      const double n = std::uniform_real_distribution<double>(0, 1)(generator.random);
      int notation = n < 0.5 ? 1 : n < 0.83 ? 2 : 0;
      std::string title = generator.Title(i, japanese);
      std::string content;
      if (i == count / 2) {
        title = "Render target";
        notation = 1;
        content = generator.PageText(1, false, 20 * 1024);
      } else {
        content = generator.PageText(notation, japanese, generator.PageLength());
      }
      char updated[32];
      std::snprintf(updated, sizeof updated, "2025-%02zu-%02zu %02zu:%02zu:%02zu", 1 + generator.Pick(12),
                    1 + generator.Pick(28), generator.Pick(24), generator.Pick(60), generator.Pick(60));
      page.Bind("Title", title)
          .Bind("SortOrder", (i + 1) * 10)
          .Bind("Notation", notation)
          .Bind("UpdatedAt", updated);
      page.Step();
      page.Reset();
      text.Bind("Content", content).Bind("UpdatedAt", updated);
      text.Step();
      text.Reset();
      all << title << '\n' << content << '\n';
      bytes += content.size();
      generator.titles.push_back(std::move(title));
    }
  });
  connection.Close();
  std::printf("%d pages, %.1f MB of text\n", count, static_cast<double>(bytes) / (1 << 20));
  return 0;
}
