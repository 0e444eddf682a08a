#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace brisko::markdown {

class TInlineText;

struct TFlanking {
  bool CanOpen = false;
  bool CanClose = false;
};
// Whether the run of "*" or "_" from `start` to `last` can open or close emphasis.
TFlanking RunFlanking(TInlineText& text, std::size_t start, std::size_t last);

struct TEmphasisMatch {
  std::size_t Used = 0;  // 1 or 2 delimiter characters
  std::size_t End = 0;   // position of the last closing delimiter character used
};

// The forward search for the closer of an emphasis opener. Results are remembered in the
// text by run, including those of the runs it passes, so later openers never search again.
class TEmphasisMatcher {
 public:
  // Position after the construct at a "`", "[" or "<" (code span, link, raw HTML, autolink), or npos.
  using TSkip = std::function<std::size_t(std::size_t)>;

  TEmphasisMatcher(TInlineText& text, TSkip skip) : text_(text), skip_(std::move(skip)) {}

  // The opener at `pos` lies in the run from `runStart` to `runLast`.
  std::optional<TEmphasisMatch> Match(std::size_t pos, std::size_t runStart, std::size_t runLast);

 private:
  TInlineText& text_;
  TSkip skip_;
};

}  // namespace brisko::markdown
