/*
 * Splits one line of a PukiWiki-style page into highlight tokens. ScanLine asks for a step at the
 * positions it reaches: at position 0 the whole-line rules are tried first, and otherwise the
 * inline rules for emphasis, deletion and links answer. A step of length 0 means that no rule
 * applies. No state passes from line to line; only the compiled patterns outlive a call, one set
 * per thread.
 */
#include "editing/PukiWikiTokenizer.h"

#include <algorithm>

namespace brisko {

namespace {

using K = TPukiWikiTokenKind;

TTokenStep Step(std::size_t length, K kind) { return {length, static_cast<std::uint8_t>(kind)}; }

// Rules that look at the whole line; they apply at its start only.
TTokenStep LineRule(std::string_view line) {
  // A pattern keeps its latest match, so Length() must follow the successful In() on the same
  // pattern.
  thread_local TTokenPattern header(R"(^\*{1,3}.+$)");
  thread_local TTokenPattern quote(R"(^>.+$)");
  thread_local TTokenPattern list(R"(^([-+])(\1)*)");
  thread_local TTokenPattern definition(R"(^(:{1,3}).*\|)");
  thread_local TTokenPattern code(R"(^ .*)");
  if (header.In(line)) return Step(header.Length(), K::Header);
  if (quote.In(line)) return Step(quote.Length(), K::BlockQuote);
  if (line.size() >= 2 && line.starts_with("//")) return Step(line.size(), K::Comment);
  // "----" is a horizontal rule, not a list.
  if (list.In(line) && !line.starts_with("----"))
    return Step(std::min<std::size_t>(list.Length(), 3), K::List);
  // Only the colons are marked: ":term|text" gives a step of 1, which leaves the rest to CharRule.
  if (definition.In(line)) return Step(definition.Length(1), K::List);
  if (code.In(line)) return Step(code.Length(), K::Code);
  return {};
}

// Closers of the rules that search lazily, found once per line.
struct THorizons {
  TCloserHorizon Percents;
  TCloserHorizon Brackets;
};

TTokenStep CharRule(std::string_view line, std::size_t pos, const THorizons& horizons) {
  thread_local TTokenPattern quotes(R"(('{2,3})[^']+?\1)");
  thread_local TTokenPattern percents(R"((%%%)[^%].*?\1)");
  thread_local TTokenPattern deleted(R"((%%)[^%]+\1)");
  thread_local TTokenPattern pageLink(R"(\[\[.+?\]\])");
  switch (line[pos]) {
    case '\'':
    case '%':
      if (quotes.At(line, pos)) return Step(quotes.Length(), K::Emphasis);
      // "%%%" and one other character come first, so the closer starts at pos + 4 at the earliest;
      // with none left there, the lazy search is skipped.
      if (horizons.Percents.After(pos + 4) && percents.At(line, pos))
        return Step(percents.Length(), K::Emphasis);
      if (deleted.At(line, pos)) return Step(deleted.Length(), K::Delete);
      return {};
    case 'h':
    case 'H':
      return Step(WebAddressAt(line, pos), K::Link);
    case '[':
      return horizons.Brackets.After(pos + 3) && pageLink.At(line, pos) ? Step(pageLink.Length(), K::Link)
                                                                        : TTokenStep{};
    default:
      return {};
  }
}

}  // namespace

void TokenizePukiWikiLine(std::string_view line, THighlightTokens& tokens) {
  const THorizons horizons{{line, "%%%"}, {line, "]]"}};
  ScanLine(line, tokens, [&](std::size_t pos) {
    if (pos == 0) {
      const TTokenStep step = LineRule(line);
      if (step.Length > 0) return step;
    }
    return CharRule(line, pos, horizons);
  });
}

}  // namespace brisko
