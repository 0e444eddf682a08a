#pragma once

#include <filesystem>
#include <string>

#include "storage/Connection.h"

namespace brisko {

// The application settings: key/value pairs in "settings.db" in the per-user settings folder.
// One process-wide connection; every read and write is one statement.
class TSettings {
 public:
  // $XDG_CONFIG_HOME (or ~/.config) / vendor / application, created with its parents.
  static std::filesystem::path GetSettingsDirectory(const std::string& vendor,
                                                    const std::string& application);
  static std::string GetSqlForTableCreate();

  // Opens (creating when missing) a settings file and its table.
  static void Open(const std::filesystem::path& file);
  // Opens "settings.db" in GetSettingsDirectory("Ostrel", "Brisko").
  static void OpenDefault();
  static void Close();
  static TConnection& Connection();

  static std::string ReadString(const std::string& key, const std::string& defaultValue);
  static bool ReadBool(const std::string& key, bool defaultValue);
  static int ReadInteger(const std::string& key, int defaultValue);
  // Writes only when the value differs from the stored one (the empty text for an absent key).
  static void WriteString(const std::string& key, const std::string& value);
  static void WriteBool(const std::string& key, bool value);
  static void WriteInteger(const std::string& key, int value);
};

}  // namespace brisko
