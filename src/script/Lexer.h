#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Messages.h"

namespace brisko::script {

enum class Tok : std::uint8_t {
  End,
  Ident,
  IntLit,
  FloatLit,
  StrLit,
  // punctuation
  Plus,
  Minus,
  Star,
  Slash,
  Eq,
  NotEq,
  Less,
  LessEq,
  Greater,
  GreaterEq,
  Assign,
  PlusAssign,
  MinusAssign,
  StarAssign,
  SlashAssign,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Comma,
  Semicolon,
  Colon,
  Dot,
  DotDot,
  Caret,
  At,
  // keywords
  KwAnd,
  KwArray,
  KwAs,
  KwBegin,
  KwBreak,
  KwCase,
  KwConst,
  KwContinue,
  KwDiv,
  KwDo,
  KwDownto,
  KwElse,
  KwEnd,
  KwExcept,
  KwExit,
  KwFalse,
  KwFinally,
  KwFor,
  KwForward,
  KwFunction,
  KwIf,
  KwIn,
  KwIs,
  KwMod,
  KwNil,
  KwNot,
  KwOf,
  KwOn,
  KwOr,
  KwProcedure,
  KwProgram,
  KwRaise,
  KwRecord,
  KwRepeat,
  KwSet,
  KwShl,
  KwShr,
  KwThen,
  KwTo,
  KwTrue,
  KwTry,
  KwType,
  KwUnit,
  KwUntil,
  KwUses,
  KwVar,
  KwWhile,
  KwXor,
};

struct Token {
  Tok kind = Tok::End;
  int line = 1;
  int column = 1;
  std::string text;    // identifier as written; string literal decoded to UTF-8
  std::u16string str;  // string literal as UTF-16
  std::int64_t intValue = 0;
  double floatValue = 0;
};

// Splits source text into tokens; comments and white space are dropped. Lexical errors are
// reported to `messages` and scanning goes on.
std::vector<Token> tokenize(std::string_view source, MessageList& messages);

const char* tokenName(Tok kind);

}  // namespace brisko::script
