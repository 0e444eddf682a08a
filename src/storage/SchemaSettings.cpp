#include "storage/SchemaSettings.h"

#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko {
namespace {

constexpr const char* kReadSetting = "SELECT value FROM schemata WHERE key = :Key;";
constexpr const char* kWriteSetting =
    "INSERT INTO schemata (key, value) values (:Key, :Value) ON CONFLICT(key) DO UPDATE SET value = :Value, "
    "updated_at = CURRENT_TIMESTAMP";

}  // namespace

std::string TSchemaSettings::ReadValue(const std::string& key, const std::string& defaultValue) const {
  TStatement select(FFile.Connection(), kReadSetting);
  select.Bind("Key", key);
  return select.Step() ? select.ColumnText(0) : defaultValue;
}

void TSchemaSettings::WriteValue(const std::string& key, const std::string& value) {
  if (ReadValue(key, "") == value) return;
  TStatement write(FFile.Connection(), kWriteSetting);
  write.Bind("Key", key).Bind("Value", value);
  write.Execute();
}

#define BRISKO_SETTING(Name, Codec, Default)                                   \
  Codec::Value TSchemaSettings::Name() const {                                 \
    return Codec::FromText(ReadValue(#Name, Codec::ToText(Default)), Default); \
  }                                                                            \
  void TSchemaSettings::Set##Name(Codec::Param value) { WriteValue(#Name, Codec::ToText(value)); }
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING

const std::vector<TSettingKey>& TSchemaSettings::Keys() {
  static const std::vector<TSettingKey> keys = {
#define BRISKO_SETTING(Name, Codec, Default) {#Name, Codec::kType, Codec::ToText(Default)},
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING
  };
  return keys;
}

}  // namespace brisko
