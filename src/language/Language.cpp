#include "language/Language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "language/Caption.h"
#include "language/MessageTexts.h"
#include "util/TextFile.h"
#include "util/Unicode.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

std::string_view PrimaryId(std::string_view id) { return id.substr(0, id.find('-')); }

bool EndsWithTxt(std::string_view name) {
  return name.size() > 4 && unicode::equalsIgnoreAsciiCase(name.substr(name.size() - 4), ".txt");
}

}  // namespace

TLanguageFile::TLanguageFile(std::string path) : FPath(std::move(path)) {
  FName = fs::path(FPath).filename().string();
  if (!EndsWithTxt(FName)) return;
  std::string_view stem = std::string_view(FName).substr(0, FName.size() - 4);
  // The identifier is at least one character long, so an underscore at the start belongs to it.
  std::size_t underscore = stem.find('_', 1);
  if (underscore == std::string_view::npos || underscore + 1 >= stem.size()) return;
  FId = stem.substr(0, underscore);
  FCaption = stem.substr(underscore + 1);
}

std::string TLanguageFile::MenuCaption() const { return FCaption + " [" + FId + "]"; }

TLanguage::TLanguage(std::string folder) : FFolder(std::move(folder)) {
  std::error_code error;
  if (!fs::is_directory(FFolder, error)) {
    throw std::runtime_error("言語フォルダーが見つかりません。[" + FFolder + "]");
  }
  for (const auto& entry : fs::directory_iterator(FFolder, error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && EndsWithTxt(name) && name.find('_') != std::string::npos) {
      FFiles.emplace_back(entry.path().string());
    }
  }
  std::stable_sort(FFiles.begin(), FFiles.end(), [](const TLanguageFile& a, const TLanguageFile& b) {
    return unicode::asciiLower(a.Id()) < unicode::asciiLower(b.Id());
  });
}

void TLanguage::Load(std::string_view id) {
  const TLanguageFile* samePrimary = nullptr;
  for (const TLanguageFile& file : FFiles) {
    if (file.Id().empty()) continue;
    if (unicode::equalsIgnoreAsciiCase(file.Id(), id)) {
      LoadFile(file);
      return;
    }
    if (!samePrimary && unicode::equalsIgnoreAsciiCase(PrimaryId(file.Id()), PrimaryId(id)))
      samePrimary = &file;
  }
  if (samePrimary) LoadFile(*samePrimary);
}

void TLanguage::LoadInitial(std::string_view setting, std::string_view locale) {
  Load(setting.empty() ? locale : setting);
  if (FCurrentId.empty()) Load("en");
}

void TLanguage::LoadFile(const TLanguageFile& file) {
  std::string text = ReadFileBytes(file.Path());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // Shift_JIS and UTF-16 would turn every caption into mojibake; the loaded language stays.
  // UTF-16 of plain ASCII is valid UTF-8, but no caption holds a NUL.
  if (!unicode::isValidUtf8(text) || text.find('\0') != std::string::npos) {
    throw ELanguageFileError(FormatCaption(GetCaption(kLanguageFileNotUtf8), file.Path()));
  }
  std::map<std::string, std::string> captions;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::size_t equals = line.find('='); equals != std::string_view::npos) {
      // The first line with a key wins.
      captions.try_emplace(unicode::asciiLower(line.substr(0, equals)), line.substr(equals + 1));
    }
    start = end + 1;
  }
  FCaptions = std::move(captions);
  FCurrentId = file.Id();
}

std::string TLanguage::GetValue(std::string_view key) const {
  auto found = FCaptions.find(unicode::asciiLower(key));
  return found == FCaptions.end() ? std::string() : found->second;
}

std::string LocaleFromEnvironment() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // "ja_JP.UTF-8@modifier" names the language "ja-JP".
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
  std::replace(locale.begin(), locale.end(), '_', '-');
  return locale;
}

std::string FileFilterForDialog(std::string_view filter) {
  if (filter.find('|') == std::string_view::npos) return std::string(filter);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns(parts[i + 1]);
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    if (!out.empty()) out += ";;";
    out.append(parts[i]).append(" (").append(patterns).append(")");
  }
  return out;
}

std::string NotationHelpPath(std::string_view appFolder, std::string_view relative) {
  std::string path(relative);
  std::replace(path.begin(), path.end(), '\\', '/');
  return (fs::path(appFolder) / path).string();
}

}  // namespace brisko
