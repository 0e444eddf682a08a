#include "conversion/WikiPlugin.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "conversion/HtmlEscape.h"
#include "conversion/TemplatePlace.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

using Json = nlohmann::ordered_json;

// A definition error that becomes the plugin's error text.
class EDefinition : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The member of `object` whose key equals `key` without regard to case (the last one written wins).
const Json* Member(const Json& object, std::string_view key) {
  const Json* found = nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (unicode::equalsIgnoreAsciiCase(it.key(), key)) found = &it.value();
  }
  return found && !found->is_null() ? found : nullptr;
}

void ReadString(const Json& object, std::string_view key, std::string& field) {
  const Json* value = Member(object, key);
  if (!value) return;
  if (!value->is_string()) throw EDefinition("\"" + std::string(key) + "\" must be a string.");
  field = value->get<std::string>();
}

TPluginSettings ReadSettings(const Json& root) {
  if (!root.is_object()) throw EDefinition("A plugin definition must be a JSON object.");
  TPluginSettings settings;
  if (const Json* version = Member(root, "FFormatVersion")) {
    if (!version->is_number_integer()) throw EDefinition("\"FFormatVersion\" must be an integer.");
    settings.FormatVersion = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(version->get<std::int64_t>(), INT32_MIN, INT32_MAX));
  }
  const Json* plugin = Member(root, "FPlugin");
  if (plugin) {
    if (!plugin->is_object()) throw EDefinition("\"FPlugin\" must be an object.");
    ReadString(*plugin, "FAuthor", settings.Plugin.Author);
    ReadString(*plugin, "FExample", settings.Plugin.Example);
    ReadString(*plugin, "FName", settings.Plugin.Name);
    ReadString(*plugin, "FNote", settings.Plugin.Note);
    ReadString(*plugin, "FUsage", settings.Plugin.Usage);
    ReadString(*plugin, "FVersion", settings.Plugin.Version);
  }
  const Json* process = Member(root, "FProcess");
  if (process) {
    if (!process->is_object()) throw EDefinition("\"FProcess\" must be an object.");
    ReadString(*process, "FKind", settings.Process.Kind);
    ReadString(*process, "FValue", settings.Process.Value);
    if (const Json* multiline = Member(*process, "FParseMultiline")) {
      if (!multiline->is_boolean()) throw EDefinition("\"FParseMultiline\" must be true or false.");
      settings.Process.ParseMultiline = multiline->get<bool>();
    }
    if (const Json* format = Member(*process, "FFormat")) {
      if (!format->is_array()) throw EDefinition("\"FFormat\" must be an array of strings.");
      for (const Json& item : *format) {
        if (!item.is_string()) throw EDefinition("\"FFormat\" must be an array of strings.");
        settings.Process.Format.push_back(item.get<std::string>());
      }
    }
  }
  return settings;
}

// nlohmann's messages start with an internal tag such as "[json.exception.parse_error.101] ".
std::string JsonMessage(const std::exception& error) {
  std::string message = error.what();
  if (message.rfind("[json.exception.", 0) == 0) {
    std::size_t end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  return "Invalid plugin definition: " + message;
}

}  // namespace

void TWikiPlugin::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  if (file) content << file.rdbuf();
  if (!file || file.bad()) {
    FErrorMesssage = "Cannot read the plugin file \"" + path.string() + "\".";
    FFixed = true;
    FPluginSettings.reset();
  } else {
    std::string text = content.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    SetJsonString(text);
  }
  FFilepath = path.string();
}

void TWikiPlugin::SetJsonString(std::string_view json) {
  FErrorMesssage.clear();
  FFixed = true;
  FPluginSettings.reset();
  bool hasPlugin = false;
  bool hasProcess = false;
  try {
    Json root = Json::parse(json);
    FPluginSettings = std::make_unique<TPluginSettings>(ReadSettings(root));
    hasPlugin = Member(root, "FPlugin") != nullptr;
    hasProcess = Member(root, "FProcess") != nullptr;
  } catch (const EDefinition& error) {
    FErrorMesssage = error.what();
    return;
  } catch (const Json::exception& error) {
    FErrorMesssage = JsonMessage(error);
    return;
  }
  const TPluginSettings& settings = *FPluginSettings;
  if (settings.FormatVersion != 1) {
    FErrorMesssage = "FormatVersion invalid.[" + std::to_string(settings.FormatVersion) + "]";
  }
  std::string kind = unicode::asciiLower(settings.Process.Kind);
  if (!hasPlugin) {
    FErrorMesssage = "FPlugin missing. The definition needs an \"FPlugin\" object with \"FName\".";
  } else if (!hasProcess) {
    FErrorMesssage = "FProcess missing. The definition needs an \"FProcess\" object with \"FKind\".";
  } else if (kind != "fixed" && kind != "embedded") {
    FErrorMesssage = "Kind invalid.[" + settings.Process.Kind + "]";
  } else if (kind == "embedded") {
    FFixed = false;
  }
}

std::string TWikiPlugin::Execute(const std::string& arguments, const std::string& body) const {
  std::vector<std::string> items = SplitArguments(arguments);
  items.insert(items.begin(), body);
  return Run(items, {1, items.size()});
}

std::string TWikiPlugin::ExecuteMultiline(const std::string& arguments, const std::string& multiline) const {
  std::vector<std::string> items = SplitArguments(arguments);
  items.insert(items.begin(), std::string());
  if (!multiline.empty()) items.push_back(multiline);
  // A body the caller converted is HTML; one left as written is text like the arguments.
  const bool htmlBody = !multiline.empty() && ParseMultiline();
  return Run(items, {1, items.size() - (htmlBody ? 1 : 0)});
}

std::string TWikiPlugin::Run(const std::vector<std::string>& items, TPluginTextItems text) const {
  // The error quotes the definition file, which may hold markup: it is shown as text.
  if (!FErrorMesssage.empty()) return html::Escape(FErrorMesssage, false);
  if (FFixed) return FPluginSettings->Process.Value;
  const std::vector<std::string>& formats = FPluginSettings->Process.Format;
  if (formats.empty()) return "FFormat missing. An embedded plugin needs templates in \"FFormat\".";
  std::size_t index = std::min(items.size() - 1, formats.size() - 1);
  return EmbedData(formats[index], items, text);
}

std::string TWikiPlugin::EmbedData(std::string_view format, const std::vector<std::string>& items,
                                   TPluginTextItems text) {
  std::string out;
  out.reserve(format.size());
  TTemplatePlace place;
  const bool track = text.Begin < text.End;
  bool escaped = false;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '\\') {
      escaped = !escaped;
      out += c;
      if (track) place.Step(format, i);
      ++i;
      continue;
    }
    if (escaped) {
      escaped = false;
      out += c;
      if (track) place.Step(format, i);
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t end = i + 1;
      while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
      if (end > i + 1 && end < format.size() && format[end] == '}') {
        // A number past any possible index names no item.
        std::string_view digits = format.substr(i + 1, end - i - 1);
        std::size_t index = 0;
        bool fits = digits.size() <= 9;
        if (fits) {
          for (char d : digits) index = index * 10 + static_cast<std::size_t>(d - '0');
        }
        if (fits && index < items.size()) {
          if (index >= text.Begin && index < text.End)
            place.AppendText(out, items[index]);
          else
            out += items[index];
        }
        i = end + 1;
        continue;
      }
    }
    out += c;
    if (track) place.Step(format, i);
    ++i;
  }
  return out;
}

std::vector<std::string> TWikiPlugin::SplitArguments(std::string_view arguments) {
  std::vector<std::string> items;
  if (arguments.empty()) return items;
  const std::size_t n = arguments.size();
  std::size_t pos = 0;
  auto takeToComma = [&]() {
    std::size_t comma = arguments.find(',', pos);
    if (comma == std::string_view::npos) comma = n;
    items.emplace_back(arguments.substr(pos, comma - pos));
    pos = comma;
  };
  while (true) {
    if (pos < n && arguments[pos] == '"') {
      std::string field;
      ++pos;
      while (pos < n) {
        if (arguments[pos] == '"') {
          if (pos + 1 < n && arguments[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += arguments[pos++];
      }
      items.push_back(std::move(field));
      // Characters between the closing quote and the next comma are a field of their own.
      if (pos < n && arguments[pos] != ',') takeToComma();
    } else {
      takeToComma();
    }
    if (pos >= n) break;
    ++pos;  // the comma; one at the very end still yields a final empty field
  }
  return items;
}

TWikiPlugins LoadPlugins(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  TWikiPlugins plugins;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return plugins;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && unicode::asciiLower(it->path().extension().string()) == ".json") {
      files.push_back(it->path());
    }
  }
  if (error)
    throw std::runtime_error("Cannot list the plugin folder \"" + folder.string() + "\": " + error.message());
  // Listing order differs between file systems; file-name order makes "first wins" predictable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    auto plugin = std::make_unique<TWikiPlugin>();
    plugin->LoadFromFile(file);
    std::string name = unicode::toLower(plugin->Name());
    plugins.try_emplace(std::move(name), std::move(plugin));
  }
  return plugins;
}

}  // namespace brisko
