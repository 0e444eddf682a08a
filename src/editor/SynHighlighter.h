#pragma once

#include <Qsci/qscilexercustom.h>
#include <QColor>
#include <QFont>
#include <string_view>
#include <vector>

#include "editing/HighlightToken.h"

namespace brisko {

// One display attribute of a highlighter; its index is the style number of its token kind.
struct TSynAttribute {
  const char* StorageName;
  const char* FriendlyName;
  QColor Light;  // invalid: the editor's text colour
  QColor Dark;
  bool Bold = false;
  bool Underline = false;
};

// A highlighter of page text: the editor asks it to colour lines; the rules live in the
// tokenizers of the editing library. Line states carry what a line leaves open to the next.
class TSynHighlighter : public QsciLexerCustom {
  Q_OBJECT

 public:
  TSynHighlighter(QObject* parent, const char* language, std::vector<TSynAttribute> attributes);

  const char* language() const override { return FLanguage; }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  const char* wordCharacters() const override { return nullptr; }

  // Colours of the light or dark style over the editor's font, text and background colours.
  void ApplyAppearance(const QFont& font, bool dark, const QColor& text, const QColor& paper);
  const std::vector<TSynAttribute>& Attributes() const { return FAttributes; }
  // The style of a token kind's attribute, found by storage name (-1 when there is none).
  int StyleOf(const char* storageName) const;

 protected:
  // Tokens of one line that starts in `state`; gives the state at the line's end.
  virtual int TokenizeLine(std::string_view line, int state, THighlightTokens& tokens) const = 0;

 private:
  const char* FLanguage;
  std::vector<TSynAttribute> FAttributes;
  THighlightTokens FTokens;
};

// Plain text: web addresses only.
class TSynTextSyn : public TSynHighlighter {
  Q_OBJECT

 public:
  explicit TSynTextSyn(QObject* parent);

 protected:
  int TokenizeLine(std::string_view line, int state, THighlightTokens& tokens) const override;
};

class TSynPukiWikiSyn : public TSynHighlighter {
  Q_OBJECT

 public:
  explicit TSynPukiWikiSyn(QObject* parent);

 protected:
  int TokenizeLine(std::string_view line, int state, THighlightTokens& tokens) const override;
};

// Fenced code, HTML tags and HTML comments run over lines: each line's end state is kept
// with the line.
class TSynMarkdownSyn : public TSynHighlighter {
  Q_OBJECT

 public:
  explicit TSynMarkdownSyn(QObject* parent);

 protected:
  int TokenizeLine(std::string_view line, int state, THighlightTokens& tokens) const override;
};

}  // namespace brisko
