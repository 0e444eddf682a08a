#pragma once

#include <filesystem>
#include <string>

#include "storage/Connection.h"

namespace brisko {

// The application settings: key/value pairs in "settings.db" in the per-user settings folder.
// One store is made by the program at its start and handed to what reads or writes settings;
// every read and write is one statement.
class TSettings {
 public:
  TSettings() = default;
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  // $XDG_CONFIG_HOME (or ~/.config) / vendor / application, created with its parents.
  static std::filesystem::path GetSettingsDirectory(const std::string& vendor,
                                                    const std::string& application);
  static std::string GetSqlForTableCreate();

  // Opens (creating when missing) a settings file and its table.
  void Open(const std::filesystem::path& file);
  // Opens "settings.db" in GetSettingsDirectory("Ostrel", "Brisko").
  void OpenDefault();
  void Close();
  TConnection& Connection() { return FConnection; }

  std::string ReadString(const std::string& key, const std::string& defaultValue) const;
  bool ReadBool(const std::string& key, bool defaultValue) const;
  int ReadInteger(const std::string& key, int defaultValue) const;
  // Writes only when the value differs from the stored one (the empty text for an absent key).
  void WriteString(const std::string& key, const std::string& value);
  void WriteBool(const std::string& key, bool value);
  void WriteInteger(const std::string& key, int value);

 private:
  TConnection FConnection;
};

}  // namespace brisko
