#pragma once

#include <string>
#include <vector>

#include "storage/SettingText.h"

namespace brisko {

class TWikiFile;

// One wiki's own settings, in the `schemata` table of its file.
class TSchemaSettings {
 public:
  explicit TSchemaSettings(TWikiFile& file) : FFile(file) {}

  std::string ReadValue(const std::string& key, const std::string& defaultValue) const;
  // Writes only when the value differs from the stored one (or the empty text for an absent key).
  void WriteValue(const std::string& key, const std::string& value);

  // One typed accessor pair per key of SchemaKeys.def: `int DataVersion()`, `void SetDataVersion(int)`, ...
#define BRISKO_SETTING(Name, Codec, Default) \
  Codec::Value Name() const;                 \
  void Set##Name(Codec::Param value);
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING
  // Every key of SchemaKeys.def, in its order.
  static const std::vector<TSettingKey>& Keys();

 private:
  TWikiFile& FFile;
};

}  // namespace brisko
