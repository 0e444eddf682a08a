#include "ui/dialogs/DiffHtml.h"

#include <string>
#include <vector>

#include "wiki/TextDiff.h"

namespace brisko {

namespace {

constexpr int kContext = 3;
// Word marks inside a block of changed lines only while it is small: the word diff of two long
// unrelated blocks costs more than it shows.
constexpr std::size_t kWordDiffLimit = 20000;

QString Escaped(std::string_view text) { return QString::fromUtf8(text.data(), text.size()).toHtmlEscaped(); }

const char* kDelLine = "<div style=\"background:#ffe0e0;color:#800;text-decoration:line-through\">";
const char* kInsLine = "<div style=\"background:#e0ffe0;color:#060\">";
const char* kEqualLine = "<div style=\"color:#444\">";
const char* kDelWord = "<span style=\"background:#ff9090\">";
const char* kInsWord = "<span style=\"background:#80e080\">";

void AppendLines(QString& html, const char* style, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    html += QLatin1String(style) + (line.empty() ? QStringLiteral("&nbsp;") : Escaped(line)) +
            QLatin1String("</div>");
}

// A block of removed lines followed by its added lines, each side with its own words marked.
void AppendChangedBlock(QString& html, const std::vector<std::string>& removed,
                        const std::vector<std::string>& added) {
  std::string before, after;
  for (const std::string& line : removed) before += line + '\n';
  for (const std::string& line : added) after += line + '\n';
  if (removed.empty() || added.empty() || before.size() + after.size() > kWordDiffLimit) {
    AppendLines(html, kDelLine, removed);
    AppendLines(html, kInsLine, added);
    return;
  }
  const std::vector<TDiffSpan> spans = DiffWords(before, after);
  // One side's spans rendered line by line, the other side's spans left out.
  auto side = [&](TDiffOp skipped, TDiffOp marked, const char* lineStyle, const char* wordStyle) {
    QString line;
    bool empty = true;
    auto endLine = [&] {
      html += QLatin1String(lineStyle) + (empty ? QStringLiteral("&nbsp;") : line) + QLatin1String("</div>");
      line.clear();
      empty = true;
    };
    for (const TDiffSpan& span : spans) {
      if (span.Op == skipped) continue;
      std::string_view rest = span.Text;
      while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) {
          const QString text = Escaped(piece);
          line += span.Op == marked ? QLatin1String(wordStyle) + text + QLatin1String("</span>") : text;
          empty = false;
        }
        if (end == std::string_view::npos) break;
        endLine();
        rest.remove_prefix(end + 1);
      }
    }
    if (!empty) endLine();
  };
  side(TDiffOp::Insert, TDiffOp::Delete, kDelLine, kDelWord);
  side(TDiffOp::Delete, TDiffOp::Insert, kInsLine, kInsWord);
}

}  // namespace

QString DiffToHtml(std::string_view before, std::string_view after) {
  const std::vector<TDiffLine> lines = DiffLines(before, after);
  QString html = QStringLiteral("<div style=\"font-family:monospace;white-space:pre-wrap\">");
  std::vector<std::string> removed, added;
  auto flush = [&] {
    if (removed.empty() && added.empty()) return;
    AppendChangedBlock(html, removed, added);
    removed.clear();
    added.clear();
  };
  // Unchanged lines are shown only within kContext lines of a change.
  std::vector<bool> near(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Op == TDiffOp::Equal) continue;
    const std::size_t from = i >= kContext ? i - kContext : 0;
    for (std::size_t j = from; j < lines.size() && j <= i + kContext; ++j) near[j] = true;
  }
  bool skipped = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TDiffLine& line = lines[i];
    if (line.Op == TDiffOp::Delete) {
      if (!added.empty()) flush();
      removed.push_back(line.Text);
      continue;
    }
    if (line.Op == TDiffOp::Insert) {
      added.push_back(line.Text);
      continue;
    }
    flush();
    if (!near[i]) {
      if (!skipped) html += QStringLiteral("<div style=\"color:#888\">…</div>");
      skipped = true;
      continue;
    }
    skipped = false;
    AppendLines(html, kEqualLine, {line.Text});
  }
  flush();
  html += QStringLiteral("</div>");
  return html;
}

}  // namespace brisko
