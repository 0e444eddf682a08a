#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// Both settings tables store Booleans as "-1"/"0" and integers as decimal text.
std::string BoolToText(bool value);
// "True"/"False" in any letter case, else a number (0 false, other true), else `defaultValue`.
bool TextToBool(std::string_view text, bool defaultValue);
// A decimal 32-bit integer with an optional sign, nothing else.
std::optional<int> TextToInt(std::string_view text);
int TextToInt(std::string_view text, int defaultValue);

enum class TSettingType { Boolean, Integer, Text };

// One key of a settings table as its key list declares it; the default in its stored form.
struct TSettingKey {
  std::string name;
  TSettingType type;
  std::string defaultText;
};

// How a key's value is kept as text. The key lists name one of these for each key; the accessors
// they generate read with FromText(stored text, or ToText(default)) and write ToText(value).
struct BoolSetting {
  using Value = bool;
  using Param = bool;
  static constexpr TSettingType kType = TSettingType::Boolean;
  static std::string ToText(bool value) { return BoolToText(value); }
  static bool FromText(std::string_view text, bool defaultValue) { return TextToBool(text, defaultValue); }
};

struct IntegerSetting {
  using Value = int;
  using Param = int;
  static constexpr TSettingType kType = TSettingType::Integer;
  static std::string ToText(int value) { return std::to_string(value); }
  static int FromText(std::string_view text, int defaultValue) { return TextToInt(text, defaultValue); }
};

// Text that is not an integer raises EConvertError instead of giving the default.
struct StrictIntegerSetting : IntegerSetting {
  static int FromText(std::string_view text, int defaultValue);
};

// Only the low four bits are read and written.
struct FourBitSetting : IntegerSetting {
  static std::string ToText(int value) { return std::to_string(value & 0xF); }
  static int FromText(std::string_view text, int defaultValue) { return TextToInt(text, defaultValue) & 0xF; }
};

// Written as one byte's value; read as any integer.
struct ByteSetting : IntegerSetting {
  static std::string ToText(int value) { return std::to_string(value & 0xFF); }
};

struct TextSetting {
  using Value = std::string;
  using Param = const std::string&;
  static constexpr TSettingType kType = TSettingType::Text;
  static std::string ToText(const std::string& value) { return value; }
  static std::string FromText(std::string_view text, const std::string&) { return std::string(text); }
};

}  // namespace brisko
