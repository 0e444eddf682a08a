#include "storage/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "storage/SettingText.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, created_at TIMESTAMP "
    "NOT NULL "
    "DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";
constexpr const char* kRead = "SELECT value FROM settings WHERE key = :Key;";
constexpr const char* kWrite =
    "INSERT INTO settings (key, value) values (:Key, :Value) ON CONFLICT(key) DO UPDATE SET value = :Value, "
    "updated_at = CURRENT_TIMESTAMP";

std::filesystem::path ConfigHome() {
  // Relative values are ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : "/tmp";
  }
  return std::filesystem::path(home) / ".config";
}

}  // namespace

std::filesystem::path TSettings::GetSettingsDirectory(const std::string& vendor,
                                                      const std::string& application) {
  std::filesystem::path directory = ConfigHome() / vendor / application;
  std::filesystem::create_directories(directory);
  return directory;
}

std::string TSettings::GetSqlForTableCreate() { return kCreateTable; }

void TSettings::Open(const std::filesystem::path& file) {
  TConnection connection;
  connection.Open(file, TOpenMode::Create);
  connection.Execute(kCreateTable);
  FConnection = std::move(connection);
}

void TSettings::OpenDefault() { Open(GetSettingsDirectory("Ostrel", "Brisko") / "settings.db"); }

void TSettings::Close() { FConnection.Close(); }

std::string TSettings::ReadString(const std::string& key, const std::string& defaultValue) const {
  TStatement select(FConnection, kRead);
  select.Bind("Key", key);
  return select.Step() ? select.ColumnText(0) : defaultValue;
}

bool TSettings::ReadBool(const std::string& key, bool defaultValue) const {
  return TextToBool(ReadString(key, BoolToText(defaultValue)), defaultValue);
}

int TSettings::ReadInteger(const std::string& key, int defaultValue) const {
  return TextToInt(ReadString(key, std::to_string(defaultValue)), defaultValue);
}

void TSettings::WriteString(const std::string& key, const std::string& value) {
  if (ReadString(key, "") == value) return;
  TStatement write(FConnection, kWrite);
  write.Bind("Key", key).Bind("Value", value);
  write.Execute();
}

void TSettings::WriteBool(const std::string& key, bool value) { WriteString(key, BoolToText(value)); }

void TSettings::WriteInteger(const std::string& key, int value) { WriteString(key, std::to_string(value)); }

}  // namespace brisko
