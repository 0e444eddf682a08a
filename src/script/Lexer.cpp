/*
 * Turns script source text into a list of tokens that ends with an End token. tokenize() drops a
 * byte order mark and runs a Scanner, which alternates between skipping blanks and comments and
 * scanning one token chosen by its first character. The scan functions share the read position,
 * line and column, and move them forward through advance(), so that positions in messages stay
 * right. Lexical errors go to the message list and don't stop the scan. tokenName() gives a
 * printable name for a token kind.
 */
#include "script/Lexer.h"

#include <charconv>
#include <cstdlib>
#include <unordered_map>

#include "script/Utf16.h"
#include "util/Unicode.h"

namespace brisko::script {
namespace {

struct Keyword {
  const char* text;
  Tok kind;
};

// Spellings must be lower case, because scanIdent() lowers a word before looking it up. The list
// also serves tokenName(), so a new keyword needs just its Tok value and one row here.
constexpr Keyword kKeywords[] = {
    {"and", Tok::KwAnd},         {"array", Tok::KwArray},
    {"as", Tok::KwAs},           {"begin", Tok::KwBegin},
    {"break", Tok::KwBreak},     {"case", Tok::KwCase},
    {"const", Tok::KwConst},     {"continue", Tok::KwContinue},
    {"div", Tok::KwDiv},         {"do", Tok::KwDo},
    {"downto", Tok::KwDownto},   {"else", Tok::KwElse},
    {"end", Tok::KwEnd},         {"except", Tok::KwExcept},
    {"exit", Tok::KwExit},       {"false", Tok::KwFalse},
    {"finally", Tok::KwFinally}, {"for", Tok::KwFor},
    {"forward", Tok::KwForward}, {"function", Tok::KwFunction},
    {"if", Tok::KwIf},           {"in", Tok::KwIn},
    {"is", Tok::KwIs},           {"mod", Tok::KwMod},
    {"nil", Tok::KwNil},         {"not", Tok::KwNot},
    {"of", Tok::KwOf},           {"on", Tok::KwOn},
    {"or", Tok::KwOr},           {"procedure", Tok::KwProcedure},
    {"program", Tok::KwProgram}, {"raise", Tok::KwRaise},
    {"record", Tok::KwRecord},   {"repeat", Tok::KwRepeat},
    {"set", Tok::KwSet},         {"shl", Tok::KwShl},
    {"shr", Tok::KwShr},         {"then", Tok::KwThen},
    {"to", Tok::KwTo},           {"true", Tok::KwTrue},
    {"try", Tok::KwTry},         {"type", Tok::KwType},
    {"unit", Tok::KwUnit},       {"until", Tok::KwUntil},
    {"uses", Tok::KwUses},       {"var", Tok::KwVar},
    {"while", Tok::KwWhile},     {"xor", Tok::KwXor},
};

const std::unordered_map<std::string, Tok>& keywordTable() {
  static const std::unordered_map<std::string, Tok> table = [] {
    std::unordered_map<std::string, Tok> t;
    for (const auto& k : kKeywords) t.emplace(k.text, k.kind);
    return t;
  }();
  return table;
}

// std::isalpha is defined only for unsigned char values and EOF, so code points from 0x80 up must
// take the other branch.
bool isIdentStart(char32_t c) {
  return c == '_' || (c < 0x80 ? std::isalpha(static_cast<int>(c)) : unicode::isLetter(c));
}
bool isIdentPart(char32_t c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// Walks the source once from front to back. It holds a view, not a copy, so the source text must
// outlive the scanner, while the tokens own their strings.
class Scanner {
 public:
  Scanner(std::string_view src, MessageList& messages) : src_(src), messages_(messages) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipTrivia();
      Token t;
      t.line = line_;
      t.column = column_;
      if (pos_ >= src_.size()) {
        // Even an empty source gives this one token, so a reader of the list can stop on it
        // without checking bounds.
        t.kind = Tok::End;
        out.push_back(std::move(t));
        return out;
      }
      skipped_ = false;
      scanToken(t);
      if (!skipped_) out.push_back(std::move(t));
    }
  }

 private:
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }

  // Advances one code point, keeping line and UTF-16 column.
  char32_t advance() {
    std::size_t n;
    char32_t c = unicode::decode(src_, pos_, &n);
    pos_ += n;
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if (c == '\r') {
      // In a CR LF pair the LF does the counting; a CR on its own is a line break too. Either way
      // the next character is at column 1, one line down.
      if (peek() != '\n') {
        ++line_;
        column_ = 1;
      }
    } else {
      // Code points above U+FFFF need a surrogate pair in UTF-16, so U+1F600 at column 5 puts the
      // next character at column 7.
      column_ += c > 0xFFFF ? 2 : 1;
    }
    return c;
  }

  void error(int line, int column, const std::string& text) {
    messages_.add(Severity::Error, line, column, text);
  }

  void skipTrivia() {
    while (pos_ < src_.size()) {
      char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
        advance();
      } else if (c == '/' && peek(1) == '/') {
        while (pos_ < src_.size() && peek() != '\n' && peek() != '\r') advance();
      } else if (c == '{') {
        skipBlock("}", 1);
      } else if (c == '(' && peek(1) == '*') {
        skipBlock("*)", 2);
      } else {
        return;
      }
    }
  }

  // The opening mark is consumed first, so that in "(*)" the star can't also serve as part of the
  // closing mark. Comments don't nest: the first closing mark ends the block. With none, the rest
  // of the source is swallowed and the error points at the opening mark, which is why its position
  // is saved.
  void skipBlock(std::string_view close, std::size_t openLength) {
    int line = line_, column = column_;
    for (std::size_t i = 0; i < openLength; ++i) advance();
    while (pos_ < src_.size()) {
      if (src_.compare(pos_, close.size(), close) == 0) {
        for (std::size_t i = 0; i < close.size(); ++i) advance();
        return;
      }
      advance();
    }
    error(line, column, "Unterminated comment");
  }

  // The first character is only decoded here, not consumed, since the functions for words, numbers
  // and strings read it again themselves. skipTrivia() has already removed comments, so a slash
  // here is an operator.
  void scanToken(Token& t) {
    std::size_t n;
    char32_t c = unicode::decode(src_, pos_, &n);
    if (isIdentStart(c)) return scanIdent(t);
    if (c >= '0' && c <= '9') return scanNumber(t);
    if (c == '$') return scanHex(t);
    if (c == '\'' || c == '"' || c == '#') return scanString(t);
    advance();
    // Runs after the first character is consumed, so peek() is the second one, taken only on a
    // match. ":=" gives Assign, while ":x" gives Colon and leaves x for the next token.
    auto two = [&](char next, Tok yes, Tok no) {
      if (peek() == next) {
        advance();
        t.kind = yes;
      } else {
        t.kind = no;
      }
    };
    switch (c) {
      case '+':
        two('=', Tok::PlusAssign, Tok::Plus);
        break;
      case '-':
        two('=', Tok::MinusAssign, Tok::Minus);
        break;
      case '*':
        two('=', Tok::StarAssign, Tok::Star);
        break;
      case '/':
        two('=', Tok::SlashAssign, Tok::Slash);
        break;
      case '=':
        t.kind = Tok::Eq;
        break;
      case '<':
        if (peek() == '>') {
          advance();
          t.kind = Tok::NotEq;
        } else {
          two('=', Tok::LessEq, Tok::Less);
        }
        break;
      case '>':
        two('=', Tok::GreaterEq, Tok::Greater);
        break;
      case ':':
        two('=', Tok::Assign, Tok::Colon);
        break;
      case '(':
        t.kind = Tok::LParen;
        break;
      case ')':
        t.kind = Tok::RParen;
        break;
      case '[':
        t.kind = Tok::LBracket;
        break;
      case ']':
        t.kind = Tok::RBracket;
        break;
      case ',':
        t.kind = Tok::Comma;
        break;
      case ';':
        t.kind = Tok::Semicolon;
        break;
      case '.':
        two('.', Tok::DotDot, Tok::Dot);
        break;
      case '^':
        t.kind = Tok::Caret;
        break;
      case '@':
        t.kind = Tok::At;
        break;
      default:
        skipUnexpected(c, t);
        break;
    }
  }

  // Whether a character can start no token and is not white space or a comment.
  static bool isUnexpected(char32_t c) {
    if (isIdentStart(c) || (c >= '0' && c <= '9')) return false;
    // The list holds the ASCII characters other than letters, digits and underscore that can begin
    // a token, a comment or white space. A new punctuation token in scanToken() must be added here
    // too, or a run of unexpected characters would swallow it.
    if (c < 0x80 && std::string_view("$'\"#+-*/=<>:()[],;.^@{ \t\r\n\f").find(static_cast<char>(c)) !=
                        std::string_view::npos)
      return false;
    return true;
  }

  // A run of unexpected characters (spaces between them included) is skipped in one loop and
  // reported once, however long it is.
  void skipUnexpected(char32_t first, const Token& t) {
    std::string shown = unicode::encode(first);
    std::size_t count = 1;
    for (;;) {
      // Saved in case the run ends after these blanks. Only spaces and tabs are passed over, so
      // line_ can't change and needs no copy.
      std::size_t at = pos_;
      int atColumn = column_;
      while (pos_ < src_.size() && (peek() == ' ' || peek() == '\t')) advance();
      if (pos_ >= src_.size()) break;
      std::size_t n;
      char32_t c = unicode::decode(src_, pos_, &n);
      if (!isUnexpected(c)) {
        pos_ = at;  // the spaces belong to what follows
        column_ = atColumn;
        break;
      }
      advance();
      // The first 20 characters are shown, but all are counted; blanks in between are neither. "?
      // & !" is reported as "?&!" with a count of 3.
      if (++count <= 20) shown += unicode::encode(c);
    }
    skipped_ = true;
    if (count == 1)
      error(t.line, t.column, "Unexpected character \"" + shown + "\"");
    else
      error(t.line, t.column,
            "Unexpected characters \"" + shown + (count > 20 ? "..." : "") + "\" (" + std::to_string(count) +
                ")");
  }

  void scanIdent(Token& t) {
    std::size_t start = pos_;
    while (pos_ < src_.size()) {
      std::size_t n;
      char32_t c = unicode::decode(src_, pos_, &n);
      if (!isIdentPart(c)) break;
      advance();
    }
    t.text = std::string(src_.substr(start, pos_ - start));
    auto it = keywordTable().find(unicode::asciiLower(t.text));
    t.kind = it == keywordTable().end() ? Tok::Ident : it->second;
  }

  void scanNumber(Token& t) {
    std::size_t start = pos_;
    while (std::isdigit(static_cast<unsigned char>(peek()))) advance();
    bool isFloat = false;
    // The dot belongs to the number only if a digit follows. In "1..5" it doesn't, so the tokens
    // are 1, ".." and 5.
    if (peek() == '.' && std::isdigit(static_cast<unsigned char>(peek(1)))) {
      isFloat = true;
      advance();
      while (std::isdigit(static_cast<unsigned char>(peek()))) advance();
    }
    // An "e" without digits after it is left for the next token: "2e" is the integer 2 and the
    // identifier e.
    if ((peek() == 'e' || peek() == 'E') &&
        (std::isdigit(static_cast<unsigned char>(peek(1))) ||
         ((peek(1) == '+' || peek(1) == '-') && std::isdigit(static_cast<unsigned char>(peek(2)))))) {
      isFloat = true;
      advance();
      advance();
      while (std::isdigit(static_cast<unsigned char>(peek()))) advance();
    }
    t.text = std::string(src_.substr(start, pos_ - start));
    if (isFloat) {
      t.kind = Tok::FloatLit;
      t.floatValue = std::strtod(t.text.c_str(), nullptr);
      return;
    }
    t.kind = Tok::IntLit;
    // Parsed as unsigned so that 2^63 fits; the cast below turns it into the lowest int64 value.
    // If even 64 bits are too few, from_chars leaves v at 0, and the token is still emitted.
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
    (void)p;
    // 2^63 is allowed only after a minus sign; the parser checks that.
    if (ec != std::errc() || v > 9223372036854775808ULL)
      error(t.line, t.column, "Integer constant too large");
    t.intValue = static_cast<std::int64_t>(v);
  }

  void scanHex(Token& t) {
    advance();
    std::size_t start = pos_;
    while (std::isxdigit(static_cast<unsigned char>(peek()))) advance();
    t.kind = Tok::IntLit;
    t.text = std::string(src_.substr(start, pos_ - start));
    std::uint64_t v = 0;
    // All 64 bits may be used, with no sign check: $FF is 255 and $FFFFFFFFFFFFFFFF becomes -1.
    auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v, 16);
    (void)p;
    if (t.text.empty() || ec != std::errc()) error(t.line, t.column, "Invalid hexadecimal constant");
    t.intValue = static_cast<std::int64_t>(v);
  }

  // Quoted parts and #nn character codes written side by side form one literal.
  void scanString(Token& t) {
    t.kind = Tok::StrLit;
    // Each pass takes one part, until a character that starts neither kind: 'a'#66'c' becomes aBc.
    for (;;) {
      char c = peek();
      if (c == '\'' || c == '"') {
        int line = line_, column = column_;
        advance();
        std::string part;
        bool closed = false;
        while (pos_ < src_.size()) {
          char d = peek();
          // A literal can't span lines. The line break stays unread, and the text so far is kept
          // in the token after the error.
          if (d == '\n' || d == '\r') break;
          if (d == c) {
            advance();
            // Doubling the delimiter stands for one, in both quote styles.
            if (peek() == c) {
              advance();
              part += c;
              continue;
            }
            closed = true;
            break;
          }
          std::size_t start = pos_;
          advance();
          part.append(src_.substr(start, pos_ - start));
        }
        if (!closed) error(line, column, "Unterminated string");
        t.str += utf8ToUtf16(part);
      } else if (c == '#') {
        int line = line_, column = column_;
        advance();
        std::uint32_t code = 0;
        bool any = false;
        if (peek() == '$') {
          advance();
          while (std::isxdigit(static_cast<unsigned char>(peek()))) {
            code = code * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(peek()))
                                                              ? peek() - '0'
                                                              : (std::tolower(peek()) - 'a' + 10));
            // Clamping to one past the last code point keeps the number from overflowing 32 bits,
            // however many digits follow, and still marks it as invalid.
            if (code > 0x10FFFF) code = 0x110000;
            any = true;
            advance();
          }
        } else {
          while (std::isdigit(static_cast<unsigned char>(peek()))) {
            code = code * 10 + static_cast<std::uint32_t>(peek() - '0');
            if (code > 0x10FFFF) code = 0x110000;
            any = true;
            advance();
          }
        }
        if (!any || code > 0x10FFFF) {
          error(line, column, "Invalid character code");
        } else {
          appendCodePoint(t.str, code);
        }
      } else {
        break;
      }
    }
    t.text = utf16ToUtf8(t.str);
  }

  std::string_view src_;
  MessageList& messages_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool skipped_ = false;  // the last scan produced no token
};

}  // namespace

std::vector<Token> tokenize(std::string_view source, MessageList& messages) {
  // Removing the mark here keeps it out of the first token and lets the first real character be
  // column 1.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  return Scanner(source, messages).run();
}

const char* tokenName(Tok kind) {
  switch (kind) {
    case Tok::End:
      return "end of file";
    case Tok::Ident:
      return "identifier";
    case Tok::IntLit:
      return "integer";
    case Tok::FloatLit:
      return "float";
    case Tok::StrLit:
      return "string";
    case Tok::Plus:
      return "\"+\"";
    case Tok::Minus:
      return "\"-\"";
    case Tok::Star:
      return "\"*\"";
    case Tok::Slash:
      return "\"/\"";
    case Tok::Eq:
      return "\"=\"";
    case Tok::NotEq:
      return "\"<>\"";
    case Tok::Less:
      return "\"<\"";
    case Tok::LessEq:
      return "\"<=\"";
    case Tok::Greater:
      return "\">\"";
    case Tok::GreaterEq:
      return "\">=\"";
    case Tok::Assign:
      return "\":=\"";
    case Tok::PlusAssign:
      return "\"+=\"";
    case Tok::MinusAssign:
      return "\"-=\"";
    case Tok::StarAssign:
      return "\"*=\"";
    case Tok::SlashAssign:
      return "\"/=\"";
    case Tok::LParen:
      return "\"(\"";
    case Tok::RParen:
      return "\")\"";
    case Tok::LBracket:
      return "\"[\"";
    case Tok::RBracket:
      return "\"]\"";
    case Tok::Comma:
      return "\",\"";
    case Tok::Semicolon:
      return "\";\"";
    case Tok::Colon:
      return "\":\"";
    case Tok::Dot:
      return "\".\"";
    case Tok::DotDot:
      return "\"..\"";
    case Tok::Caret:
      return "\"^\"";
    case Tok::At:
      return "\"@\"";
    default:
      break;
  }
  // Keywords take their spelling from the scanner's own list, so the two can't drift apart.
  for (const auto& k : kKeywords)
    if (k.kind == kind) return k.text;
  return "token";
}

}  // namespace brisko::script
