#include "app/print/TextMap.h"

#include <QList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace brisko {
namespace {

struct TCode {
  QByteArray Hex;  // as written, so the code keeps its byte length
  unsigned Value = 0;
};

enum class TToken { Hex, Open, Close, Word, End };

// Reads the next token of a character map from `at`.
TToken NextToken(const QByteArray& text, qsizetype& at, QByteArray& value) {
  while (at < text.size() && QChar::isSpace(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size()) return TToken::End;
  const char c = text[at];
  if (c == '<') {
    const qsizetype close = text.indexOf('>', at);
    if (close < 0) return TToken::End;
    value = text.mid(at + 1, close - at - 1).simplified().replace(' ', "");
    at = close + 1;
    return TToken::Hex;
  }
  if (c == '[' || c == ']') {
    ++at;
    return c == '[' ? TToken::Open : TToken::Close;
  }
  const qsizetype start = at;
  while (at < text.size() && !QChar::isSpace(static_cast<unsigned char>(text[at])) && text[at] != '<' &&
         text[at] != '[' && text[at] != ']')
    ++at;
  value = text.mid(start, at - start);
  return TToken::Word;
}

std::optional<QString> TextOfHex(const QByteArray& hex) {
  if (hex.size() % 4 != 0) return std::nullopt;
  QString text;
  for (qsizetype i = 0; i < hex.size(); i += 4) {
    bool ok = false;
    const unsigned unit = hex.mid(i, 4).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    text += QChar(static_cast<char16_t>(unit));
  }
  return text;
}

QByteArray HexOfText(const QString& text) {
  QByteArray hex;
  for (const QChar unit : text)
    hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex;
}

QByteArray CodeHex(unsigned value, qsizetype digits) {
  return QByteArray::number(value, 16).rightJustified(digits, '0').toUpper();
}

}  // namespace

QByteArray MapGlyphsToDrawnText(const QByteArray& cmap, const QString& drawn) {
  // code (as hex of its own length) -> text
  std::map<std::pair<qsizetype, unsigned>, QString> map;
  qsizetype first = -1;
  qsizetype last = -1;
  qsizetype at = 0;
  QByteArray value;
  enum class TState { Outside, Char, Range } state = TState::Outside;
  for (;;) {
    const qsizetype tokenStart = at;
    const TToken token = NextToken(cmap, at, value);
    if (token == TToken::End) break;
    if (token == TToken::Word) {
      if (value == "beginbfchar" || value == "beginbfrange") {
        // The count before the keyword belongs to the section.
        qsizetype countStart = tokenStart;
        while (countStart > 0 && QChar::isSpace(static_cast<unsigned char>(cmap[countStart - 1])))
          --countStart;
        while (countStart > 0 && QChar::isDigit(static_cast<unsigned char>(cmap[countStart - 1])))
          --countStart;
        if (first < 0) first = countStart;
        state = value == "beginbfchar" ? TState::Char : TState::Range;
      } else if (value == "endbfchar" || value == "endbfrange") {
        state = TState::Outside;
        last = at;
      } else if (state != TState::Outside) {
        return cmap;
      }
      continue;
    }
    if (state == TState::Outside) continue;
    if (token != TToken::Hex) return cmap;
    bool ok = false;
    const QByteArray lowHex = value;
    const unsigned low = lowHex.toUInt(&ok, 16);
    if (!ok) return cmap;
    if (state == TState::Char) {
      if (NextToken(cmap, at, value) != TToken::Hex) return cmap;
      const std::optional<QString> text = TextOfHex(value);
      if (!text) return cmap;
      map[{lowHex.size(), low}] = *text;
      continue;
    }
    if (NextToken(cmap, at, value) != TToken::Hex) return cmap;
    const unsigned high = value.toUInt(&ok, 16);
    if (!ok || high < low || high - low > 0xFFFF) return cmap;
    const TToken target = NextToken(cmap, at, value);
    if (target == TToken::Hex) {
      std::optional<QString> text = TextOfHex(value);
      if (!text || text->isEmpty()) return cmap;
      for (unsigned code = low; code <= high; ++code) {
        map[{lowHex.size(), code}] = *text;
        (*text)[text->size() - 1] = QChar(static_cast<char16_t>(text->back().unicode() + 1));
      }
    } else if (target == TToken::Open) {
      for (unsigned code = low;; ++code) {
        const TToken item = NextToken(cmap, at, value);
        if (item == TToken::Close) break;
        const std::optional<QString> text = item == TToken::Hex ? TextOfHex(value) : std::nullopt;
        if (!text) return cmap;
        map[{lowHex.size(), code}] = *text;
      }
    } else {
      return cmap;
    }
  }
  if (first < 0 || last < first) return cmap;

  bool changed = false;
  for (auto& [code, text] : map) {
    const QList<uint> points = text.toUcs4();
    if (points.size() != 1 || drawn.contains(text)) continue;
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    if (folded != text && folded.toUcs4().size() == 1 && drawn.contains(folded)) {
      text = folded;
      changed = true;
    }
  }
  if (!changed) return cmap;

  QByteArray sections;
  std::vector<std::pair<QByteArray, QByteArray>> entries;
  for (const auto& [code, text] : map)
    entries.emplace_back(CodeHex(code.second, code.first), HexOfText(text));
  // A section holds at most 100 entries.
  for (size_t start = 0; start < entries.size(); start += 100) {
    const size_t end = std::min(entries.size(), start + 100);
    sections += QByteArray::number(static_cast<qulonglong>(end - start)) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i)
      sections += '<' + entries[i].first + "> <" + entries[i].second + ">\n";
    sections += "endbfchar\n";
  }
  return cmap.left(first) + sections + cmap.mid(last);
}

}  // namespace brisko
