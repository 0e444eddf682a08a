/*
 * Colours editor text line by line for three notations. styleText has the derived class split a
 * line into tokens and writes each token's kind straight out as the style number, so the order of
 * a constructor's attributes must match the kinds its tokenizer gives. One integer per line,
 * stored in the editor, carries open constructs to the next line; Markdown uses it, while the
 * other two return 0. ApplyAppearance turns the same attribute table into colours and fonts,
 * independently of the tokenizing.
 */
#include "editor/SynHighlighter.h"

#include <Qsci/qsciscintilla.h>
#include <cstring>

#include "editing/MarkdownTokenizer.h"
#include "editing/PukiWikiTokenizer.h"
#include "editing/TextTokenizer.h"

namespace brisko {

namespace {

// Colours of the light style. Cornflower blue and deep pink also serve the dark style, for spaces
// and list marks.
const QColor kBlue(0, 0, 255);
const QColor kCornflowerBlue(100, 149, 237);
const QColor kDimGray(105, 105, 105);
const QColor kFirebrick(178, 34, 34);
const QColor kDeepPink(255, 20, 147);
const QColor kMediumBlue(0, 0, 205);
const QColor kGreen(0, 128, 0);
const QColor kCrimson(220, 20, 60);
const QColor kDarkViolet(148, 0, 211);

// Used for the dark style only.
const QColor kDarkQuote(211, 211, 211);
const QColor kDarkCode(255, 165, 0);
const QColor kDarkGray(192, 192, 192);
const QColor kDarkEmphasis(255, 140, 0);
const QColor kDarkEntity(144, 238, 144);
const QColor kDarkHeading(135, 206, 235);
const QColor kDarkLink(150, 188, 240);
const QColor kDarkAttrName(135, 206, 250);
const QColor kDarkAttrValue(255, 182, 193);
const QColor kDarkTag(238, 130, 238);

// Both colours are invalid on purpose: ApplyAppearance then uses the editor's text colour.
TSynAttribute TextAttribute() { return {"Text", "Text", QColor(), QColor()}; }
// The two trailing flags are bold and underline, so links are underlined but not bold.
TSynAttribute LinkAttribute(const QColor& dark) { return {"Link", "Link", kBlue, dark, false, true}; }
TSynAttribute SpaceAttribute() { return {"Space", "Space", kCornflowerBlue, kCornflowerBlue}; }
TSynAttribute HeadingAttribute() { return {"Heading", "Heading", kMediumBlue, kDarkHeading, true, false}; }

}  // namespace

// The language pointer is stored as it is, not copied, so it must outlive the highlighter; the
// string literals passed below do.
TSynHighlighter::TSynHighlighter(QObject* parent, const char* language, std::vector<TSynAttribute> attributes)
    : QsciLexerCustom(parent), FLanguage(language), FAttributes(std::move(attributes)) {}

// An empty description tells QScintilla that a style does not exist, so the range check also
// limits which styles calls for "all styles" reach.
QString TSynHighlighter::description(int style) const {
  if (style < 0 || style >= static_cast<int>(FAttributes.size())) return {};
  return QString::fromLatin1(FAttributes[static_cast<std::size_t>(style)].FriendlyName);
}

// The position in the table is the style number, so the same name can differ between notations:
// "List" is 8 for PukiWiki and 12 for Markdown. The comparison is exact, including case.
int TSynHighlighter::StyleOf(const char* storageName) const {
  for (std::size_t i = 0; i < FAttributes.size(); ++i) {
    if (std::strcmp(FAttributes[i].StorageName, storageName) == 0) return static_cast<int>(i);
  }
  return -1;
}

void TSynHighlighter::ApplyAppearance(const QFont& font, bool dark, const QColor& text, const QColor& paper) {
  setDefaultFont(font);
  setDefaultColor(text);
  setDefaultPaper(paper);
  // Style -1 means all styles. These three calls have to come before the loop, or they would wipe
  // out the colours and fonts it sets for single styles.
  setFont(font, -1);
  setPaper(paper, -1);
  setColor(text, -1);
  for (std::size_t i = 0; i < FAttributes.size(); ++i) {
    const TSynAttribute& attribute = FAttributes[i];
    const int style = static_cast<int>(i);
    const QColor colour = dark ? attribute.Dark : attribute.Light;
    setColor(colour.isValid() ? colour : text, style);
    QFont styled = font;
    // An attribute can add bold or underline but not remove it: with a bold editor font every
    // style is bold.
    styled.setBold(font.bold() || attribute.Bold);
    styled.setUnderline(font.underline() || attribute.Underline);
    setFont(styled, style);
  }
}

void TSynHighlighter::styleText(int start, int end) {
  QsciScintilla* editor = this->editor();
  // Without an attached editor or with an empty range there is nothing to style, and `end - 1`
  // below needs at least one byte.
  if (!editor || end <= start) return;
  // The editor asks from the first line it has not styled since the last change (every
  // change moves that point back to its own line), and only as far as it shows. A line's
  // end state therefore reaches the following lines through the next request.
  long line =
      editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lastLine =
      editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
  const long lineCount = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // The first line has no line before it and starts from state 0.
  int state =
      line > 0 ? static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;
  // Works on whole lines even if `start` falls inside one, because a tokenizer needs the line from
  // its beginning.
  for (; line <= lastLine; ++line) {
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long lineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // The last line has no successor, so its end is the length of the document.
    const long next = line + 1 < lineCount
                          ? editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                          : length;
    // The pointer leads into the editor's own buffer and is good only until the text changes, so
    // nothing may keep it past this line's turn. Positions count bytes, and so must the token
    // lengths. A null pointer becomes an empty line.
    const auto* bytes = reinterpret_cast<const char*>(
        editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, lineStart, lineEnd - lineStart));
    const std::string_view text(bytes ? bytes : "",
                                bytes ? static_cast<std::size_t>(lineEnd - lineStart) : 0);
    // The list is a member so that its memory is reused; without the clear, the previous line's
    // tokens would be styled again.
    FTokens.clear();
    state = TokenizeLine(text, state, FTokens);
    startStyling(static_cast<int>(lineStart));
    // Each call continues where the last one stopped, so the tokens must cover the line without
    // gaps; a missing one would shift all the styles after it.
    for (const THighlightToken& token : FTokens) setStyling(static_cast<int>(token.Length), token.Kind);
    // The line break gets style 0. If a line ends at 12 and the next starts at 14, the two bytes
    // of CR LF are styled here.
    if (next > lineEnd) setStyling(static_cast<int>(next - lineEnd), 0);
    // Stored with the line, so that a later request starting on the next line can pick it up.
    editor->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                          static_cast<long>(state));
  }
}

TSynTextSyn::TSynTextSyn(QObject* parent)
    : TSynHighlighter(parent, "Text", {TextAttribute(), LinkAttribute(kDarkLink), SpaceAttribute()}) {}

// The incoming state is ignored and 0 returned: no line affects the one after it.
int TSynTextSyn::TokenizeLine(std::string_view line, int, THighlightTokens& tokens) const {
  TokenizeTextLine(line, tokens);
  return 0;
}

TSynPukiWikiSyn::TSynPukiWikiSyn(QObject* parent)
    : TSynHighlighter(parent, "PukiWiki",
                      {TextAttribute(),
                       {"BlockQuote", "Block Quote", kDimGray, kDarkQuote},
                       {"Code", "Code", kFirebrick, kDarkCode},
                       {"Comment", "Comment", kDimGray, kDarkGray},
                       {"Delete", "Delete", kDimGray, kDarkGray},
                       {"Emphasis", "Emphasis", kDeepPink, kDarkEmphasis},
                       HeadingAttribute(),
                       LinkAttribute(kDarkLink),
                       {"List", "List", kDeepPink, kDeepPink},
                       SpaceAttribute()}) {}

// As with plain text, each line stands alone.
int TSynPukiWikiSyn::TokenizeLine(std::string_view line, int, THighlightTokens& tokens) const {
  TokenizePukiWikiLine(line, tokens);
  return 0;
}

TSynMarkdownSyn::TSynMarkdownSyn(QObject* parent)
    : TSynHighlighter(parent, "Markdown",
                      {TextAttribute(),
                       {"BlockQuote", "Block Quote", kDimGray, kDarkQuote},
                       {"Code", "Code", kFirebrick, kDarkCode},
                       {"Delete", "Delete", kDimGray, kDarkGray},
                       {"Emphasis", "Emphasis", kDeepPink, kDarkEmphasis},
                       {"EntityReference", "Entity Reference", kGreen, kDarkEntity},
                       HeadingAttribute(),
                       {"HtmlAttrName", "HTML Attribute Name", kMediumBlue, kDarkAttrName},
                       {"HtmlAttrValue", "HTML Attribute Value", kCrimson, kDarkAttrValue},
                       {"HtmlComment", "HTML Comment", kDimGray, kDarkGray},
                       {"HtmlTag", "HTML Tag", kDarkViolet, kDarkTag},
                       LinkAttribute(kDarkLink),
                       {"List", "List", kDeepPink, kDeepPink},
                       SpaceAttribute()}) {}

// The state is a packed range that the tokenizer updates in place. The first line comes in with 0,
// so unpacking 0 has to mean that nothing is open.
int TSynMarkdownSyn::TokenizeLine(std::string_view line, int state, THighlightTokens& tokens) const {
  TMarkdownRange range = TMarkdownRange::Unpack(state);
  TokenizeMarkdownLine(line, range, tokens);
  return range.Pack();
}

}  // namespace brisko
