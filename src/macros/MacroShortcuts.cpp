#include "macros/MacroShortcuts.h"

#include "conversion/TextLines.h"
#include "util/TextFile.h"
#include "util/Unicode.h"

namespace brisko::macros {

namespace {

std::string_view TrimSpaces(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         unicode::equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Key names a shortcut text may use, with the spelling the portable form gives them.
std::string KeyName(std::string_view key) {
  struct Name {
    std::string_view text, portable;
  };
  static constexpr Name kNames[] = {
      {"BkSp", "Backspace"}, {"Backspace", "Backspace"},
      {"Tab", "Tab"},        {"Enter", "Return"},
      {"Return", "Return"},  {"Esc", "Esc"},
      {"Escape", "Esc"},     {"Space", "Space"},
      {"PgUp", "PgUp"},      {"PageUp", "PgUp"},
      {"PgDn", "PgDown"},    {"PageDown", "PgDown"},
      {"PgDown", "PgDown"},  {"End", "End"},
      {"Home", "Home"},      {"Left", "Left"},
      {"Up", "Up"},          {"Right", "Right"},
      {"Down", "Down"},      {"Ins", "Ins"},
      {"Insert", "Ins"},     {"Del", "Del"},
      {"Delete", "Del"},
  };
  for (const Name& n : kNames) {
    if (unicode::equalsIgnoreAsciiCase(key, n.text)) return std::string(n.portable);
  }
  if ((key.size() == 2 || key.size() == 3) && (key[0] == 'F' || key[0] == 'f')) {
    int number = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return {};
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) return "F" + std::to_string(number);
    return {};
  }
  std::size_t length = 0;
  char32_t cp = unicode::decode(key, 0, &length);
  if (key.empty() || length != key.size() || cp <= ' ' || cp == 0x7F || cp == unicode::kReplacement)
    return {};
  // A letter whose capital is several ("ß" to "SS") names no key that way: it stays as written.
  std::string upper = unicode::toUpper(key);
  unicode::decode(upper, 0, &length);
  return length == upper.size() ? upper : std::string(key);
}

}  // namespace

void TMacroShortcuts::LoadFromFile(const std::string& path) {
  ParseText(DecodeByByteOrderMark(ReadFileBytes(path)));
}

void TMacroShortcuts::ParseText(std::string_view text) {
  lines_.clear();
  for (std::string_view line : SplitLines(text)) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    lines_.emplace_back(TrimSpaces(line.substr(0, eq)), TrimSpaces(line.substr(eq + 1)));
  }
}

std::string TMacroShortcuts::Value(std::string_view id) const {
  std::string folded = unicode::foldCase(id);
  for (const auto& [name, value] : lines_) {
    if (unicode::foldCase(name) == folded) return value;
  }
  return {};
}

std::string TMacroShortcuts::ShortcutOf(const TMacro& macro) const {
  std::string value = Value(macro.Id);
  return value.empty() ? macro.Shortcut : value;
}

std::string NormalizeShortcut(std::string_view text) {
  text = TrimSpaces(text);
  bool ctrl = false, shift = false, alt = false;
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, flag] :
         {std::pair<std::string_view, bool*>{"Ctrl+", &ctrl}, {"Shift+", &shift}, {"Alt+", &alt}}) {
      // "Ctrl++" names the plus key, so a prefix needs a key after it.
      if (text.size() > prefix.size() && StartsWithIgnoreCase(text, prefix)) {
        *flag = true;
        text.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  std::string key = KeyName(text);
  if (key.empty()) return {};
  std::string out;
  if (ctrl) out += "Ctrl+";
  if (shift) out += "Shift+";
  if (alt) out += "Alt+";
  return out + key;
}

}  // namespace brisko::macros
