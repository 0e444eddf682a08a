#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

struct TPluginInfo {
  std::string Author;
  std::string Example;
  std::string Name;
  std::string Note;
  std::string Usage;
  std::string Version;
};

struct TPluginProcess {
  std::string Kind;                 // "fixed" or "embedded", any case
  std::vector<std::string> Format;  // embedded templates, chosen by argument count
  bool ParseMultiline = false;
  std::string Value;  // output of a fixed plugin
};

struct TPluginSettings {
  std::int32_t FormatVersion = 0;
  TPluginInfo Plugin;
  TPluginProcess Process;
};

// The items of a call that are text, not HTML: those from `Begin` up to, not including, `End`.
struct TPluginTextItems {
  std::size_t Begin = 0;
  std::size_t End = 0;
};

// One plugin loaded from a JSON definition. A definition that cannot be used never throws:
// its error text becomes the output of every call, so the page shows what is wrong.
class TWikiPlugin {
 public:
  TWikiPlugin() = default;

  // Reads the file as UTF-8 (a byte-order mark is skipped) and parses it; a reading
  // failure becomes the error text.
  void LoadFromFile(const std::filesystem::path& path);
  void SetJsonString(std::string_view json);

  // Output of an inline call; `body` is already HTML.
  std::string Execute(const std::string& arguments, const std::string& body) const;
  // Output of a block call; `multiline` is the body (HTML when ParseMultiline is set).
  std::string ExecuteMultiline(const std::string& arguments, const std::string& multiline) const;

  // Fills "{n}" placeholders with items[n]; a backslash escapes the next character. Text items
  // are escaped for where their placeholder stands: element text, or an attribute value.
  static std::string EmbedData(std::string_view format, const std::vector<std::string>& items,
                               TPluginTextItems text = {});
  // Splits an argument string as comma-separated table rows are split (double quotes group).
  static std::vector<std::string> SplitArguments(std::string_view arguments);

  std::string Name() const { return FPluginSettings ? FPluginSettings->Plugin.Name : std::string(); }
  bool ParseMultiline() const { return FPluginSettings ? FPluginSettings->Process.ParseMultiline : true; }
  const std::string& Filepath() const { return FFilepath; }
  const std::string& ErrorMessage() const { return FErrorMesssage; }
  bool Fixed() const { return FFixed; }
  const TPluginSettings* Settings() const { return FPluginSettings.get(); }

 private:
  std::string Run(const std::vector<std::string>& items, TPluginTextItems text) const;

  std::string FErrorMesssage;
  std::string FFilepath;
  bool FFixed = true;
  std::unique_ptr<TPluginSettings> FPluginSettings;
};

// The plugin set: lower-cased plugin name to plugin.
using TWikiPlugins = std::map<std::string, std::unique_ptr<TWikiPlugin>>;

// Loads every "*.json" directly in `folder` (in file-name order); the first plugin of a name
// wins. Broken definitions are kept so their calls show the error. A missing folder gives
// an empty set; failures to list the folder throw std::runtime_error.
TWikiPlugins LoadPlugins(const std::filesystem::path& folder);

}  // namespace brisko
