#include "ui/dialogs/DiffHtml.h"

#include <QColor>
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

// The styles of the marks, mixed from the palette so they read in light and dark styles alike.
struct TDiffStyles {
  QString DelLine, InsLine, EqualLine, DelWord, InsWord, Skipped;
};

QColor Mixed(const QColor& from, const QColor& to, double share) {
  auto channel = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

TDiffStyles StylesFor(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  const QColor red(220, 50, 50);
  const QColor green(40, 170, 60);
  auto div = [](const QString& style) { return QStringLiteral("<div style=\"%1\">").arg(style); };
  auto span = [](const QColor& background) {
    return QStringLiteral("<span style=\"background:%1\">").arg(background.name());
  };
  return {div(QStringLiteral("background:%1;color:%2;text-decoration:line-through")
                  .arg(Mixed(base, red, 0.18).name(), Mixed(text, red, 0.25).name())),
          div(QStringLiteral("background:%1;color:%2")
                  .arg(Mixed(base, green, 0.18).name(), Mixed(text, green, 0.25).name())),
          div(QStringLiteral("color:%1").arg(Mixed(text, base, 0.2).name())),
          span(Mixed(base, red, 0.45)),
          span(Mixed(base, green, 0.45)),
          div(QStringLiteral("color:%1").arg(Mixed(text, base, 0.45).name()))};
}

void AppendLines(QString& html, const QString& style, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    html += style + (line.empty() ? QStringLiteral("&nbsp;") : Escaped(line)) + QLatin1String("</div>");
}

// A block of removed lines followed by its added lines, each side with its own words marked.
void AppendChangedBlock(QString& html, const TDiffStyles& styles, const std::vector<std::string>& removed,
                        const std::vector<std::string>& added) {
  std::string before, after;
  for (const std::string& line : removed) before += line + '\n';
  for (const std::string& line : added) after += line + '\n';
  if (removed.empty() || added.empty() || before.size() + after.size() > kWordDiffLimit) {
    AppendLines(html, styles.DelLine, removed);
    AppendLines(html, styles.InsLine, added);
    return;
  }
  const std::vector<TDiffSpan> spans = DiffWords(before, after);
  // One side's spans rendered line by line, the other side's spans left out.
  auto side = [&](TDiffOp skipped, TDiffOp marked, const QString& lineStyle, const QString& wordStyle) {
    QString line;
    bool empty = true;
    auto endLine = [&] {
      html += lineStyle + (empty ? QStringLiteral("&nbsp;") : line) + QLatin1String("</div>");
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
          line += span.Op == marked ? wordStyle + text + QLatin1String("</span>") : text;
          empty = false;
        }
        if (end == std::string_view::npos) break;
        endLine();
        rest.remove_prefix(end + 1);
      }
    }
    if (!empty) endLine();
  };
  side(TDiffOp::Insert, TDiffOp::Delete, styles.DelLine, styles.DelWord);
  side(TDiffOp::Delete, TDiffOp::Insert, styles.InsLine, styles.InsWord);
}

}  // namespace

QString DiffToHtml(std::string_view before, std::string_view after, const QPalette& palette) {
  const TDiffStyles styles = StylesFor(palette);
  const std::vector<TDiffLine> lines = DiffLines(before, after);
  QString html = QStringLiteral("<div style=\"font-family:monospace;white-space:pre-wrap\">");
  std::vector<std::string> removed, added;
  auto flush = [&] {
    if (removed.empty() && added.empty()) return;
    AppendChangedBlock(html, styles, removed, added);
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
      if (!skipped) html += styles.Skipped + QStringLiteral("…</div>");
      skipped = true;
      continue;
    }
    skipped = false;
    AppendLines(html, styles.EqualLine, {line.Text});
  }
  flush();
  html += QStringLiteral("</div>");
  return html;
}

}  // namespace brisko
