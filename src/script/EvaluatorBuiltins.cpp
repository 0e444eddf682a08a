// The standard functions, called by the evaluator with the checked argument expressions.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "script/Builtins.h"
#include "script/Evaluator.h"
#include "script/StringFunctions.h"
#include "script/SystemUnit.h"
#include "script/Utf16.h"

namespace brisko::script {
namespace {

// Longer strings and arrays than these are refused with a message rather than exhausting memory.
constexpr std::int64_t kMaxLength = std::int64_t{1} << 28;
// Counted in elements, while the string limit above counts UTF-16 units. An array gets 16777216
// elements against 268435456 units because each element is a whole Value, not two bytes.
constexpr std::int64_t kMaxArrayLength = std::int64_t{1} << 24;

// Number of elements SetLength fills between two calls of heavyCheck.
constexpr std::size_t kFillCheckInterval = 1 << 16;

// Returns an owned string, so the text stays valid after a temporary argument such as S(0) is
// gone.
std::u16string str(const Value& v) { return v.toUtf16(); }

// Values one element of this type holds, records and static arrays counted whole.
std::size_t valuesIn(const Type* t) {
  // An inverted range counts as zero elements. An array of 3 records with two integer fields each
  // gives 3 * (1 + 2) = 9.
  if (t->kind == TypeKind::StaticArray)
    return static_cast<std::size_t>(std::max<std::int64_t>(t->high - t->low + 1, 0)) * valuesIn(t->elem);
  if (t->kind == TypeKind::Record) {
    // Starts at 1 for the record's own Value, which is needed besides those of its fields.
    std::size_t n = 1;
    for (const auto& f : t->fields) n += valuesIn(f.type);
    return n;
  }
  // Strings and dynamic arrays count as one Value here, whatever length they may reach later.
  return 1;
}

}  // namespace

Value Evaluator::callBuiltin(Expr* e) {
  auto& k = e->kids;
  auto S = [&](std::size_t i) {
    Value v = eval(k[i].get());
    if (v.kind() == Value::Kind::String) costlyChars_ = std::max(costlyChars_, v.toUtf16().size());
    return v;
  };
  auto I = [&](std::size_t i) { return evalInt(k[i].get()); };
  auto F = [&](std::size_t i) { return evalFloat(k[i].get()); };
  auto text = [](std::u16string s) { return Value::string16(std::move(s)); };
  auto convertError = [&](const std::string& m) { raise(prog_.convertErrorType, m, e->pos); };
  switch (static_cast<Builtin>(e->slot)) {
    case Builtin::Length: {
      const Type* t = k[0]->type;
      if (k[0]->kind == EK::TypeRef && t->kind == TypeKind::StaticArray)
        return Value::integer(t->high - t->low + 1);
      if (t->kind == TypeKind::StaticArray) return Value::integer(t->high - t->low + 1);
      Value v = S(0);
      return Value::integer(
          static_cast<std::int64_t>(t->kind == TypeKind::String ? v.toUtf16().size() : v.items().size()));
    }
    case Builtin::High:
    case Builtin::Low: {
      bool high = static_cast<Builtin>(e->slot) == Builtin::High;
      const Type* t = k[0]->type;
      if (t->kind == TypeKind::Enum)
        return Value::integer(high ? static_cast<std::int64_t>(t->enumNames.size()) - 1 : 0);
      if (t->kind == TypeKind::Integer && k[0]->kind == EK::TypeRef)
        return Value::integer(high ? INT64_MAX : INT64_MIN);
      if (t->kind == TypeKind::StaticArray) return Value::integer(high ? t->high : t->low);
      Value v = S(0);
      if (!high) return Value::integer(t->kind == TypeKind::String ? 1 : 0);
      return Value::integer(
          static_cast<std::int64_t>(t->kind == TypeKind::String ? v.toUtf16().size() : v.items().size()) -
          (t->kind == TypeKind::String ? 0 : 1));
    }
    case Builtin::SetLength: {
      std::int64_t n = I(1);
      bool isString = k[0]->type->kind == TypeKind::String;
      if (n < 0 || n > (isString ? kMaxLength : kMaxArrayLength))
        raise(prog_.rangeErrorType, "Invalid length: " + std::to_string(n), k[1]->pos);
      auto count = static_cast<std::size_t>(n);
      const Type* elem = k[0]->type->elem;
      reserve(isString ? count * sizeof(char16_t) : count * sizeof(Value) * valuesIn(elem), k[1]->pos);
      Value* p = place(k[0].get());
      if (isString) {
        p->mutableString().resize(count, u' ');
      } else {
        auto& items = p->mutableItems();
        std::size_t old = items.size();
        items.resize(count);
        // Filling millions of elements takes a while: stop and the limits are heeded meanwhile.
        for (std::size_t i = old; i < count; ++i) {
          if ((i - old) % kFillCheckInterval == kFillCheckInterval - 1) heavyCheck(e->pos);
          items[i] = defaultValue(elem);
        }
      }
      return Value();
    }
    case Builtin::Copy: {
      Value v = S(0);
      const auto& s = v.toUtf16();
      std::int64_t from = I(1);
      std::int64_t count = k.size() > 2 ? I(2) : INT64_MAX;
      if (from < 1) from = 1;
      auto size = static_cast<std::int64_t>(s.size());
      if (from > size || count <= 0) return text({});
      std::int64_t take = std::min(count, size - from + 1);
      return text(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(take)));
    }
    case Builtin::Pos:
    case Builtin::PosEx: {
      Value sub = S(0), v = S(1);
      std::int64_t from = k.size() > 2 ? I(2) : 1;
      if (from < 1) return Value::integer(0);
      const auto& s = v.toUtf16();
      if (sub.toUtf16().empty() || from > static_cast<std::int64_t>(s.size())) return Value::integer(0);
      auto hit = s.find(sub.toUtf16(), static_cast<std::size_t>(from - 1));
      return Value::integer(hit == std::u16string::npos ? 0 : static_cast<std::int64_t>(hit) + 1);
    }
    case Builtin::Delete: {
      std::int64_t from = I(1), count = I(2);
      Value* p = place(k[0].get());
      auto size = static_cast<std::int64_t>(p->toUtf16().size());
      costlyChars_ = std::max(costlyChars_, p->toUtf16().size());
      if (from < 1 || from > size || count <= 0) return Value();
      p->mutableString().erase(static_cast<std::size_t>(from - 1),
                               static_cast<std::size_t>(std::min(count, size - from + 1)));
      return Value();
    }
    case Builtin::Insert: {
      Value src = S(0);
      std::int64_t at = I(2);
      Value* p = place(k[1].get());
      auto size = static_cast<std::int64_t>(p->toUtf16().size());
      costlyChars_ = std::max(costlyChars_, p->toUtf16().size());
      if (at < 1) at = 1;
      if (at > size + 1) at = size + 1;
      p->mutableString().insert(static_cast<std::size_t>(at - 1), src.toUtf16());
      return Value();
    }
    case Builtin::UpperCase:
      return text(upperCase(str(S(0))));
    case Builtin::LowerCase:
      return text(lowerCase(str(S(0))));
    case Builtin::Trim:
      return text(trim(str(S(0)), true, true));
    case Builtin::TrimLeft:
      return text(trim(str(S(0)), true, false));
    case Builtin::TrimRight:
      return text(trim(str(S(0)), false, true));
    case Builtin::IntToStr:
      return Value::string(std::to_string(I(0)));
    case Builtin::StrToInt: {
      Value v = S(0);
      auto r = parseInteger(v.toUtf16());
      if (!r) convertError("'" + v.toString() + "' is not a valid integer value");
      return Value::integer(*r);
    }
    case Builtin::StrToIntDef: {
      auto r = parseInteger(str(S(0)));
      return Value::integer(r ? *r : I(1));
    }
    case Builtin::FloatToStr:
      return text(formatFloat(F(0)));
    case Builtin::StrToFloat: {
      Value v = S(0);
      auto r = parseFloat(v.toUtf16());
      if (!r) convertError("'" + v.toString() + "' is not a valid floating point value");
      return Value::floating(*r);
    }
    case Builtin::StrToFloatDef: {
      auto r = parseFloat(str(S(0)));
      return Value::floating(r ? *r : F(1));
    }
    case Builtin::IntToHex:
      return text(intToHex(I(0), k.size() > 1 ? I(1) : 0));
    case Builtin::Format: {
      Value f = S(0);
      std::vector<Value> args;
      if (k[1]->kind == EK::SetLit) {
        for (auto& a : k[1]->kids) args.push_back(eval(a.get()));
      } else {
        Value arr = S(1);
        args = arr.items();
      }
      try {
        return text(formatString(f.toUtf16(), args));
      } catch (const std::invalid_argument& ex) {
        convertError(ex.what());
      }
    }
    case Builtin::StringReplace: {
      Value s = S(0), from = S(1), to = S(2);
      std::int64_t flags = k.size() > 3 ? I(3) : 0;
      return text(stringReplace(s.toUtf16(), from.toUtf16(), to.toUtf16(), flags & 1, flags & 2));
    }
    case Builtin::StrBeginsWith: {
      Value s = S(0), p = S(1);
      return Value::boolean(s.toUtf16().compare(0, p.toUtf16().size(), p.toUtf16()) == 0 &&
                            s.toUtf16().size() >= p.toUtf16().size());
    }
    case Builtin::StrEndsWith: {
      Value s = S(0), p = S(1);
      const auto &a = s.toUtf16(), &b = p.toUtf16();
      return Value::boolean(a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0);
    }
    case Builtin::StrSplit: {
      Value s = S(0), d = S(1);
      const auto &a = s.toUtf16(), &sep = d.toUtf16();
      std::vector<Value> parts;
      if (sep.empty()) {
        parts.push_back(s);
      } else {
        std::size_t pos = 0;
        for (;;) {
          auto hit = a.find(sep, pos);
          parts.push_back(
              text(a.substr(pos, hit == std::u16string::npos ? std::u16string::npos : hit - pos)));
          if (hit == std::u16string::npos) break;
          pos = hit + sep.size();
        }
      }
      return Value::array(std::move(parts));
    }
    case Builtin::StrJoin: {
      Value arr = S(0), d = S(1);
      std::u16string out;
      bool first = true;
      for (const auto& item : arr.items()) {
        if (!first) out += d.toUtf16();
        first = false;
        out += item.toUtf16();
      }
      return text(std::move(out));
    }
    case Builtin::DupeString: {
      Value s = S(0);
      std::int64_t n = I(1);
      if (n <= 0 || s.toUtf16().empty()) return text({});
      if (n > kMaxLength / static_cast<std::int64_t>(s.toUtf16().size()))
        raise(prog_.rangeErrorType, "String too long", e->pos);
      std::u16string out;
      reserve(static_cast<std::size_t>(n) * s.toUtf16().size() * sizeof(char16_t), e->pos);
      out.reserve(static_cast<std::size_t>(n) * s.toUtf16().size());
      for (std::int64_t i = 0; i < n; ++i) out += s.toUtf16();
      return text(std::move(out));
    }
    case Builtin::ReverseString: {
      std::u16string s = str(S(0));
      std::u16string out(s.rbegin(), s.rend());
      // Keep surrogate pairs in their order.
      for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] >= 0xDC00 && out[i] <= 0xDFFF && out[i + 1] >= 0xD800 && out[i + 1] <= 0xDBFF) {
          std::swap(out[i], out[i + 1]);
          ++i;
        }
      return text(std::move(out));
    }
    case Builtin::Chr: {
      std::int64_t c = I(0);
      if (c < 0 || c > 0x10FFFF)
        raise(prog_.rangeErrorType, "Invalid character code: " + std::to_string(c), e->pos);
      std::u16string s;
      appendCodePoint(s, static_cast<char32_t>(c));
      return text(std::move(s));
    }
    case Builtin::Ord: {
      if (k[0]->type->kind == TypeKind::String) {
        Value v = S(0);
        return Value::integer(v.toUtf16().empty() ? 0 : v.toUtf16()[0]);
      }
      return Value::integer(I(0));
    }
    case Builtin::Succ:
    case Builtin::Pred: {
      std::int64_t v = I(0) + (static_cast<Builtin>(e->slot) == Builtin::Succ ? 1 : -1);
      return k[0]->type->kind == TypeKind::Boolean ? Value::boolean(v != 0) : Value::integer(v);
    }
    case Builtin::Inc:
    case Builtin::Dec: {
      std::int64_t by = k.size() > 1 ? I(1) : 1;
      Value* p = place(k[0].get());
      auto cur = static_cast<std::uint64_t>(p->toInteger());
      auto d = static_cast<std::uint64_t>(by);
      auto v = static_cast<std::int64_t>(static_cast<Builtin>(e->slot) == Builtin::Inc ? cur + d : cur - d);
      *p = k[0]->type->kind == TypeKind::Boolean ? Value::boolean(v != 0) : Value::integer(v);
      return Value();
    }
    case Builtin::Abs:
      if (e->type->kind == TypeKind::Float) return Value::floating(std::fabs(F(0)));
      return Value::integer(I(0) < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(I(0)))
                                     : I(0));
    case Builtin::Sqr:
      if (e->type->kind == TypeKind::Float) return Value::floating(F(0) * F(0));
      return Value::integer(
          static_cast<std::int64_t>(static_cast<std::uint64_t>(I(0)) * static_cast<std::uint64_t>(I(0))));
    case Builtin::Min:
    case Builtin::Max: {
      bool isMin = static_cast<Builtin>(e->slot) == Builtin::Min;
      if (e->type->kind == TypeKind::Float) {
        double a = F(0), b = F(1);
        return Value::floating(isMin ? std::min(a, b) : std::max(a, b));
      }
      std::int64_t a = I(0), b = I(1);
      return Value::integer(isMin ? std::min(a, b) : std::max(a, b));
    }
    case Builtin::Random:
      if (k.empty()) return Value::floating(std::uniform_real_distribution<double>(0.0, 1.0)(random_));
      {
        std::int64_t n = I(0);
        if (n <= 0) return Value::integer(0);
        return Value::integer(std::uniform_int_distribution<std::int64_t>(0, n - 1)(random_));
      }
    case Builtin::Randomize:
      random_.seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
      return Value();
    case Builtin::Now:
      return Value::floating(nowAsDateTime());
    case Builtin::Date:
      return Value::floating(std::floor(nowAsDateTime()));
    case Builtin::Time: {
      double now = nowAsDateTime();
      return Value::floating(now - std::floor(now));
    }
    case Builtin::FormatDateTime: {
      Value f = S(0);
      return text(formatDateTime(f.toUtf16(), F(1)));
    }
    case Builtin::DateToStr:
      return text(formatDateTime(u"yyyy/mm/dd", F(0)));
    case Builtin::TimeToStr:
      return text(formatDateTime(u"hh:nn:ss", F(0)));
    case Builtin::ShowMessage:
      io_.showMessage(S(0).toString());
      return Value();
    case Builtin::InputBox: {
      std::string a = S(0).toString(), b = S(1).toString(), c = S(2).toString();
      return Value::string(io_.inputBox(a, b, c));
    }
    case Builtin::Print:
    case Builtin::PrintLn: {
      std::string s = k.empty() ? std::string() : display(S(0), k[0]->type);
      if (static_cast<Builtin>(e->slot) == Builtin::PrintLn) s += "\n";
      io_.print(s);
      return Value();
    }
    case Builtin::Assigned: {
      Value v = S(0);
      if (v.kind() == Value::Kind::Object) return Value::boolean(v.object() != nullptr);
      if (v.kind() == Value::Kind::Array) return Value::boolean(!v.items().empty());
      return Value::boolean(v.kind() != Value::Kind::Empty);
    }
    case Builtin::SameText:
      return Value::boolean(compareText(str(S(0)), str(S(1))) == 0);
    case Builtin::CompareText:
      return Value::integer(compareText(str(S(0)), str(S(1))));
    case Builtin::CompareStr: {
      int c = str(S(0)).compare(str(S(1)));
      return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
    }
    case Builtin::QuotedStr: {
      std::u16string s = str(S(0)), out = u"'";
      for (char16_t c : s) {
        out += c;
        if (c == u'\'') out += c;
      }
      return text(out + u"'");
    }
    case Builtin::Sqrt: {
      double v = F(0);
      if (v < 0) raise(nullptr, "Invalid floating point operation", e->pos);
      return Value::floating(std::sqrt(v));
    }
    case Builtin::Round:
    case Builtin::Trunc: {
      double v = F(0);
      double r = static_cast<Builtin>(e->slot) == Builtin::Round ? std::nearbyint(v) : std::trunc(v);
      if (!(r >= -9.2e18 && r <= 9.2e18))
        raise(prog_.rangeErrorType, "Invalid floating point operation", e->pos);
      return Value::integer(static_cast<std::int64_t>(r));
    }
    case Builtin::Odd:
      return Value::boolean(I(0) & 1);
    case Builtin::BoolToStr:
      return Value::string(evalBool(k[0].get()) ? "True" : "False");
    case Builtin::StringOfChar: {
      Value c = S(0);
      std::int64_t n = I(1);
      const auto& ch = c.toUtf16();
      bool pair = ch.size() == 2 && ch[0] >= 0xD800 && ch[0] <= 0xDBFF;
      if (ch.size() != 1 && !pair) raise(prog_.rangeErrorType, "One character expected", k[0]->pos);
      if (n <= 0) return text({});
      if (n > kMaxLength / static_cast<std::int64_t>(ch.size()))
        raise(prog_.rangeErrorType, "String too long", e->pos);
      std::u16string out;
      reserve(static_cast<std::size_t>(n) * ch.size() * sizeof(char16_t), e->pos);
      out.reserve(static_cast<std::size_t>(n) * ch.size());
      for (std::int64_t i = 0; i < n; ++i) out += ch;
      return text(std::move(out));
    }
    case Builtin::LeftStr:
    case Builtin::RightStr: {
      Value v = S(0);
      const auto& s = v.toUtf16();
      std::int64_t n = std::clamp<std::int64_t>(I(1), 0, static_cast<std::int64_t>(s.size()));
      auto count = static_cast<std::size_t>(n);
      return text(static_cast<Builtin>(e->slot) == Builtin::LeftStr ? s.substr(0, count)
                                                                    : s.substr(s.size() - count));
    }
    case Builtin::MidStr: {
      Value v = S(0);
      const auto& s = v.toUtf16();
      std::int64_t from = std::max<std::int64_t>(I(1), 1), count = I(2);
      auto size = static_cast<std::int64_t>(s.size());
      if (from > size || count <= 0) return text({});
      return text(s.substr(static_cast<std::size_t>(from - 1),
                           static_cast<std::size_t>(std::min(count, size - from + 1))));
    }
    case Builtin::ContainsStr:
      return Value::boolean(str(S(0)).find(str(S(1))) != std::u16string::npos);
    case Builtin::ContainsText:
      return Value::boolean(foldText(str(S(0))).find(foldText(str(S(1)))) != std::u16string::npos);
    case Builtin::StartsText:
    case Builtin::EndsText: {
      // The part comes first, the whole text second.
      std::u16string part = foldText(str(S(0))), whole = foldText(str(S(1)));
      if (part.size() > whole.size()) return Value::boolean(false);
      std::size_t at = static_cast<Builtin>(e->slot) == Builtin::StartsText ? 0 : whole.size() - part.size();
      return Value::boolean(whole.compare(at, part.size(), part) == 0);
    }
    case Builtin::IndexStr:
    case Builtin::IndexText: {
      std::u16string needle = str(S(0));
      std::vector<Value> items;
      if (k[1]->kind == EK::SetLit) {
        for (auto& a : k[1]->kids) items.push_back(eval(a.get()));
      } else {
        items = S(1).items();
      }
      bool fold = static_cast<Builtin>(e->slot) == Builtin::IndexText;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind() != Value::Kind::String) continue;
        if (fold ? compareText(items[i].toUtf16(), needle) == 0 : items[i].toUtf16() == needle)
          return Value::integer(static_cast<std::int64_t>(i));
      }
      return Value::integer(-1);
    }
    case Builtin::Include:
    case Builtin::Exclude: {
      std::int64_t v = I(1);
      if (v < 0 || v > 63)
        raise(prog_.rangeErrorType, "Set element out of range: " + std::to_string(v), k[1]->pos);
      Value* p = place(k[0].get());
      auto mask = static_cast<std::uint64_t>(p->toInteger());
      auto bit = std::uint64_t{1} << v;
      mask = static_cast<Builtin>(e->slot) == Builtin::Include ? mask | bit : mask & ~bit;
      *p = Value::integer(static_cast<std::int64_t>(mask));
      return Value();
    }
  }
  return Value();
}

}  // namespace brisko::script
