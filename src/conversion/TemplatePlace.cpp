#include "conversion/TemplatePlace.h"

#include "conversion/HtmlEscape.h"

namespace brisko {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

void TTemplatePlace::Step(std::string_view format, std::size_t i) {
  const char c = format[i];
  switch (state_) {
    case TState::Text:
      if (c == '<' && i + 1 < format.size()) {
        const char next = format[i + 1];
        if (format.substr(i, 4) == "<!--")
          state_ = TState::Comment;
        else if (next == '/' || next == '!' || next == '?' || IsAsciiLetter(next))
          state_ = TState::Tag;
      }
      break;
    case TState::Comment:
      if (c == '>' && i >= 2 && format.substr(i - 2, 3) == "-->") state_ = TState::Text;
      break;
    case TState::Tag:
      if (c == '>')
        state_ = TState::Text;
      else if (c == '"')
        state_ = TState::DoubleQuoted;
      else if (c == '\'')
        state_ = TState::SingleQuoted;
      else if (c == '=')
        state_ = TState::AfterEquals;
      break;
    case TState::AfterEquals:
      if (c == '>')
        state_ = TState::Text;
      else if (c == '"')
        state_ = TState::DoubleQuoted;
      else if (c == '\'')
        state_ = TState::SingleQuoted;
      else if (!IsBlank(c))
        state_ = TState::Unquoted;
      break;
    case TState::Unquoted:
      if (c == '>')
        state_ = TState::Text;
      else if (IsBlank(c))
        state_ = TState::Tag;
      break;
    case TState::DoubleQuoted:
      if (c == '"') state_ = TState::Tag;
      break;
    case TState::SingleQuoted:
      if (c == '\'') state_ = TState::Tag;
      break;
  }
}

void TTemplatePlace::AppendText(std::string& out, std::string_view text) const {
  switch (state_) {
    case TState::Text:
    case TState::Comment:
      html::AppendEscaped(out, text, false);
      break;
    case TState::DoubleQuoted:
      html::AppendEscaped(out, text, true);
      break;
    case TState::SingleQuoted:
      html::AppendEscapedAttribute(out, text, '\'');
      break;
    default:
      // An unquoted value, or a place between attributes where the text must not add any.
      html::AppendEscapedAttribute(out, text, '\0');
  }
}

}  // namespace brisko
