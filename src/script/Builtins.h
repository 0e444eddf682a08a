#pragma once

#include <cstdint>
#include <string_view>

namespace brisko::script {

enum class Builtin : std::uint8_t {
  Length,
  SetLength,
  High,
  Low,
  Copy,
  Pos,
  PosEx,
  Delete,
  Insert,
  UpperCase,
  LowerCase,
  Trim,
  TrimLeft,
  TrimRight,
  IntToStr,
  StrToInt,
  StrToIntDef,
  FloatToStr,
  StrToFloat,
  IntToHex,
  Format,
  StringReplace,
  StrBeginsWith,
  StrEndsWith,
  StrSplit,
  StrJoin,
  DupeString,
  ReverseString,
  Chr,
  Ord,
  Inc,
  Dec,
  Abs,
  Min,
  Max,
  Random,
  Randomize,
  Now,
  Date,
  Time,
  FormatDateTime,
  DateToStr,
  TimeToStr,
  ShowMessage,
  InputBox,
  Print,
  PrintLn,
  Assigned,
  SameText,
  CompareText,
  CompareStr,
  QuotedStr,
  Sqrt,
  Sqr,
  Round,
  Trunc,
  Odd,
  Succ,
  Pred,
  BoolToStr,
  StrToFloatDef,
  StringOfChar,
  LeftStr,
  RightStr,
  MidStr,
  ContainsStr,
  ContainsText,
  StartsText,
  EndsText,
  IndexStr,
  IndexText,
  Include,
  Exclude,
};

// One entry per standard function. Parameter letters: i Integer, f Float (takes Integer),
// n Integer or Float, s String, b Boolean, o ordinal, x any value, L string or array,
// A array, S var String, T var set, D var string or dynamic array, V var ordinal, c array of const
// ([a, b]), F replace flags; letters after '?' may be left out. Result letters: v none,
// i, f, s, b, n (Float when an argument is Float), a array of String, e type of the first
// argument, E element type of the first argument's index.
struct BuiltinInfo {
  const char* name;
  const char* params;
  char result;
  Builtin id;
};

const BuiltinInfo* builtinTable();
int builtinCount();

}  // namespace brisko::script
