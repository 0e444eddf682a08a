#include "storage/SettingText.h"

#include <charconv>

#include "storage/DatabaseError.h"

namespace brisko {
namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lowerWord[i]) return false;
  }
  return true;
}

bool IsNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string BoolToText(bool value) { return value ? "-1" : "0"; }

bool TextToBool(std::string_view text, bool defaultValue) {
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  if (!IsNumber(text)) return defaultValue;
  // Any number counts, however long: only its being zero matters.
  return text.find_first_of("123456789") != std::string_view::npos;
}

std::optional<int> TextToInt(std::string_view text) {
  if (!IsNumber(text)) return std::nullopt;
  if (text[0] == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int TextToInt(std::string_view text, int defaultValue) { return TextToInt(text).value_or(defaultValue); }

int StrictIntegerSetting::FromText(std::string_view text, int) {
  std::optional<int> value = TextToInt(text);
  if (!value) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return *value;
}

}  // namespace brisko
