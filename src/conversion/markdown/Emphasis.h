#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "conversion/markdown/InlineText.h"

namespace brisko::markdown {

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

// An opener on the stack of a forward search. Positions and lengths in 32 bits keep a stack
// of hostile size small: it may hold every run of the text.
struct TEmphasisDelimiter {
  std::uint32_t Length = 0;
  std::uint32_t RunStart = 0;
  std::uint32_t Below = 0;  // index of the entry below of the same mark, or UINT32_MAX
  // A whole run pushed as a pure opener, whose own search would see what this one sees from
  // here on until a closer passes it and matches below it, has a place in the results
  // (else UINT32_MAX).
  std::uint32_t Result = 0;
  char Mark = 0;
  bool CanClose = false;
};

// The memory of forward searches, kept by the converter so that one search after another
// reuses it instead of asking for fresh memory each time.
struct TEmphasisStack {
  std::vector<TEmphasisDelimiter> Entries;
  // Entries that a closer passed before it matched below them, as ranges of run starts.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Diverged;
  // Results for the runs pushed as pure openers, in the order of their positions.
  TInlineText::TEmphasisResults Results;
  // Inner results of the text being scanned at each nesting depth (held apart: growing
  // keeps the places the texts hold).
  std::vector<std::unique_ptr<TInlineText::TEmphasisResults>> Inner;

  TInlineText::TEmphasisResults& InnerAt(std::size_t depth) {
    while (Inner.size() <= depth) Inner.push_back(std::make_unique<TInlineText::TEmphasisResults>());
    return *Inner[depth];
  }
};

// The forward search for the closer of an emphasis opener. Results are remembered in the
// text by run, including those of the runs it passes, so later openers never search again.
class TEmphasisMatcher {
 public:
  // Position after the construct at a "`", "[" or "<" (code span, link, raw HTML, autolink), or
  // npos: a reference to the caller's function, which outlives the matcher.
  class TSkip {
   public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cv_t<F>, TSkip>) explicit TSkip(F& skip)
        : function_(&skip), call_([](void* f, std::size_t pos) { return (*static_cast<F*>(f))(pos); }) {}
    std::size_t operator()(std::size_t pos) const { return call_(function_, pos); }

   private:
    void* function_;
    std::size_t (*call_)(void*, std::size_t);
  };

  TEmphasisMatcher(TInlineText& text, TEmphasisStack& stack, TSkip skip)
      : text_(text), stack_(stack), skip_(skip) {}

  // The opener at `pos` lies in the run from `runStart` to `runLast`.
  std::optional<TEmphasisMatch> Match(std::size_t pos, std::size_t runStart, std::size_t runLast);

 private:
  TInlineText& text_;
  TEmphasisStack& stack_;
  TSkip skip_;
};

}  // namespace brisko::markdown
