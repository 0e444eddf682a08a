#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "editing/ReplaceRun.h"
#include "editing/SearchEngine.h"

class QsciScintilla;
class QWidget;

namespace brisko {

// Find, search marks and confirmed replace over the editor's text. Positions are the
// component's byte positions, which the engines share.
class TEditorSearch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSearchIndicator = 8;

  TEditorSearch(QsciScintilla* editor, QWidget* messageOwner);

  // The find state: text or pattern, options and engine; it survives pages and the dialog.
  void SetFindState(const QString& text, bool matchCase, bool wholeWord, bool regex);
  const QString& FindText() const { return FFindText; }
  bool FindMatchCase() const { return FMatchCase; }
  bool FindWholeWord() const { return FWholeWord; }
  bool FindRegex() const { return FRegex; }

  // The next or previous match with one wrap-around; "not found" is reported once.
  void Find(bool backward);
  // The next match from the caret, no wrap-around and no message.
  void FindOnce();
  // Asks `confirm` for every match (the match is selected meanwhile).
  using TConfirm = std::function<TReplaceAnswer(const QString& word)>;
  void Replace(const QString& findText, const QString& replaceText, bool matchCase, bool wholeWord,
               bool regex, const TConfirm& confirm);

  bool Highlighted() const { return FHighlighted; }
  void UnhighlightSearchText();
  // Marks every match of the current pattern again (after each change of the text).
  void RefreshSearchHighlight();

 private:
  TSearchEngine& EngineFor(bool regex);
  // Sets the engine's pattern and marks its matches; false (with the engine's message) when
  // the pattern does not compile.
  bool SetSearchHighlight(TSearchEngine& engine, const QString& pattern, bool matchCase, bool wholeWord,
                          bool quiet);
  std::string_view Text() const;
  void Select(std::size_t start, std::size_t end);

  QsciScintilla* FEditor;
  QWidget* FMessageOwner;
  TPlainSearchEngine FPlainEngine;
  TRegexSearchEngine FRegexEngine;
  TSearchEngine* FMarkEngine = nullptr;
  QString FFindText;
  bool FMatchCase = false;
  bool FWholeWord = false;
  bool FRegex = false;
  bool FHighlighted = false;
};

}  // namespace brisko
