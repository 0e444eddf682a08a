#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/SearchEngine.h"

namespace brisko {

enum class TReplaceAnswer { Yes, No, Cancel, YesToAll };

// A confirmed replace over a text: a pass from the caret to the end, then passes over the
// whole text until a pass finds nothing, asks exactly once, or the user cancels or says
// "yes to all". Text this run has inserted is never offered again, so a replacement that
// contains its own pattern does not grow the text without end; nor is a match the user
// declined, so declining every match ends the run.
class TReplaceRun {
 public:
  // The match (byte offsets into the current text) is shown to the user, who answers.
  using TConfirm = std::function<TReplaceAnswer(std::size_t start, std::size_t length)>;
  // The caller's copy of the text gets the same edit.
  using TApply = std::function<void(std::size_t start, std::size_t length, const std::string& replacement)>;

  TReplaceRun(const TSearchEngine& engine, std::string replaceText, std::string text, TConfirm confirm,
              TApply apply);

  struct TResult {
    int Replacements = 0;
    // No pass found anything to replace: the caller says so and puts the caret back.
    bool NothingReplaced = false;
    bool RestoreCaret = false;
  };
  TResult Run(std::size_t caret);

  const std::string& Text() const { return FText; }

 private:
  void Pass(std::size_t from);
  void ReplaceAll();
  // The end of inserted text that `match` touches, if it touches any.
  std::optional<std::size_t> InsertedEnd(const TSearchMatch& match) const;
  bool Declined(const TSearchMatch& match) const;
  std::size_t Replace(const TSearchMatch& match, bool remember);

  const TSearchEngine& FEngine;
  std::string FReplaceText;
  std::string FText;
  TConfirm FConfirm;
  TApply FApply;
  // Questions asked in the current pass; -1 after Cancel, -2 after "yes to all".
  int FReplaceCount = 0;
  int FReplacements = 0;
  // Spans of inserted text, in text order, kept in step with later edits.
  std::vector<std::pair<std::size_t, std::size_t>> FInserted;
  // Spans of declined matches, kept in step with later edits likewise.
  std::vector<std::pair<std::size_t, std::size_t>> FDeclined;
};

}  // namespace brisko
