#include "editor/EditorSearch.h"

#include <Qsci/qsciscintilla.h>

#include "editing/TextSearch.h"
#include "language/SearchPatternMessage.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {

namespace {

using Sci = QsciScintillaBase;

QString NotMatchedMessage() { return QString::fromStdString(GetCaption(captions::EditorMessageNotMatched)); }

}  // namespace

TEditorSearch::TEditorSearch(QsciScintilla* editor, QWidget* messageOwner)
    : QObject(editor), FEditor(editor), FMessageOwner(messageOwner) {
  // A rounded, filled, translucent mark beneath the text.
  FEditor->indicatorDefine(QsciScintilla::RoundBoxIndicator, kSearchIndicator);
  FEditor->setIndicatorForegroundColor(QColor(255, 120, 138, 77), kSearchIndicator);
  FEditor->setIndicatorOutlineColor(QColor(255, 120, 138, 160), kSearchIndicator);
  FEditor->setIndicatorDrawUnder(true, kSearchIndicator);
}

void TEditorSearch::SetFindState(const QString& text, bool matchCase, bool wholeWord, bool regex) {
  FFindText = text;
  FMatchCase = matchCase;
  FWholeWord = wholeWord;
  FRegex = regex;
}

TSearchEngine& TEditorSearch::EngineFor(bool regex) {
  return regex ? static_cast<TSearchEngine&>(FRegexEngine) : FPlainEngine;
}

std::string_view TEditorSearch::Text() const {
  const auto* bytes = reinterpret_cast<const char*>(FEditor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
  const auto length = static_cast<std::size_t>(FEditor->SendScintilla(Sci::SCI_GETLENGTH));
  return bytes ? std::string_view(bytes, length) : std::string_view();
}

void TEditorSearch::Select(std::size_t start, std::size_t end) {
  const long line = FEditor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  FEditor->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
  FEditor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
}

bool TEditorSearch::SetSearchHighlight(TSearchEngine& engine, const QString& pattern, bool matchCase,
                                       bool wholeWord, bool quiet) {
  if (pattern.isEmpty()) return false;
  try {
    engine.SetPattern(pattern.toStdString(), matchCase, wholeWord);
  } catch (const ERegexError& e) {
    if (!quiet) ShowErrorMessage(QString::fromStdString(SearchPatternMessage(e.what())), FMessageOwner);
    return false;
  }
  FMarkEngine = &engine;
  FHighlighted = true;
  RefreshSearchHighlight();
  return true;
}

void TEditorSearch::RefreshSearchHighlight() {
  if (!FHighlighted || !FMarkEngine || FMarkEngine->Pattern().empty()) return;
  const std::string_view text = Text();
  FEditor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kSearchIndicator));
  FEditor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, static_cast<long>(text.size()));
  for (std::size_t pos = 0; std::optional<TSearchMatch> match = FindForward(*FMarkEngine, text, pos);) {
    FEditor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(match->Start),
                           static_cast<long>(match->Length));
    pos = match->End();
  }
}

void TEditorSearch::UnhighlightSearchText() {
  FEditor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kSearchIndicator));
  FEditor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, FEditor->SendScintilla(Sci::SCI_GETLENGTH));
  FHighlighted = false;
}

void TEditorSearch::Find(bool backward) {
  if (FFindText.isEmpty()) return;
  TSearchEngine& engine = EngineFor(FRegex);
  if (!SetSearchHighlight(engine, FFindText, FMatchCase, FWholeWord, false)) return;
  const auto anchor = static_cast<std::size_t>(FEditor->SendScintilla(Sci::SCI_GETANCHOR));
  const auto caret = static_cast<std::size_t>(FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS));
  const std::string_view text = Text();
  const std::size_t selectionStart = std::min(anchor, caret);
  const std::size_t selectionEnd = std::max(anchor, caret);
  std::optional<TSearchMatch> match =
      backward ? FindBackward(engine, text, selectionStart) : FindForward(engine, text, selectionEnd);
  // One wrap-around: from the other end of the text.
  if (!match) match = backward ? FindBackward(engine, text, text.size()) : FindForward(engine, text, 0);
  if (match) {
    if (backward) {
      Select(match->End(), match->Start);
    } else {
      Select(match->Start, match->End());
    }
    return;
  }
  ShowInfoMessage(NotMatchedMessage(), FMessageOwner);
  FEditor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
}

void TEditorSearch::FindOnce() {
  if (FFindText.isEmpty()) return;
  TSearchEngine& engine = EngineFor(FRegex);
  if (!SetSearchHighlight(engine, FFindText, FMatchCase, false, true)) return;
  const auto caret = static_cast<std::size_t>(FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS));
  if (std::optional<TSearchMatch> match = FindForward(engine, Text(), caret))
    Select(match->Start, match->End());
}

void TEditorSearch::Replace(const QString& findText, const QString& replaceText, bool matchCase,
                            bool wholeWord, bool regex, const TConfirm& confirm) {
  if (findText.isEmpty() || FEditor->isReadOnly()) return;
  UnhighlightSearchText();
  TSearchEngine& engine = EngineFor(regex);
  try {
    engine.SetPattern(findText.toStdString(), matchCase, wholeWord);
  } catch (const ERegexError& e) {
    ShowErrorMessage(QString::fromStdString(SearchPatternMessage(e.what())), FMessageOwner);
    return;
  }
  const long caret = FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  TReplaceRun run(
      engine, replaceText.toStdString(), std::string(Text()),
      [&](std::size_t start, std::size_t length) {
        Select(start, start + length);
        return confirm(QString::fromUtf8(Text().substr(start, length)));
      },
      [&](std::size_t start, std::size_t length, const std::string& replacement) {
        FEditor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                               static_cast<long>(start + length));
        FEditor->SendScintilla(Sci::SCI_REPLACETARGET, replacement.size(), replacement.c_str());
      });
  FEditor->beginUndoAction();
  const TReplaceRun::TResult result = run.Run(static_cast<std::size_t>(caret));
  FEditor->endUndoAction();
  if (result.NothingReplaced) ShowInfoMessage(NotMatchedMessage(), FMessageOwner);
  if (result.RestoreCaret) FEditor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

}  // namespace brisko
