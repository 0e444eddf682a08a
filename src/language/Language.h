#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// A language file that cannot be loaded; the message names it.
class ELanguageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file of the language folder, named Id + "_" + Caption + ".txt".
class TLanguageFile {
 public:
  explicit TLanguageFile(std::string path);

  const std::string& Path() const { return FPath; }
  const std::string& Name() const { return FName; }
  // Empty, with Caption, when the name does not fit the pattern: such a file is never chosen.
  const std::string& Id() const { return FId; }
  const std::string& Caption() const { return FCaption; }
  // The language menu's text: "English [en]".
  std::string MenuCaption() const;

 private:
  std::string FPath;
  std::string FName;
  std::string FId;
  std::string FCaption;
};

// The language files of a folder and the captions of the one loaded.
class TLanguage {
 public:
  // Lists the folder's "*_*.txt" files sorted by Id without regard to case; loads nothing.
  // Throws std::runtime_error when the folder does not exist.
  explicit TLanguage(std::string folder);

  const std::vector<TLanguageFile>& Files() const { return FFiles; }
  const std::string& CurrentId() const { return FCurrentId; }

  // Loads the file whose Id equals `id`, else the first whose primary identifier (the part before
  // "-") equals that of `id`; with neither nothing changes. Throws when the file cannot be read, and
  // ELanguageFileError when it is not UTF-8; the loaded captions then stay.
  void Load(std::string_view id);
  // Start-up: the stored choice, else `locale`; when neither names a file, "en".
  void LoadInitial(std::string_view setting, std::string_view locale);

  // The value of `key` (any letter case) in the loaded file; empty when absent.
  std::string GetValue(std::string_view key) const;

 private:
  void LoadFile(const TLanguageFile& file);

  std::string FFolder;
  std::vector<TLanguageFile> FFiles;
  std::map<std::string, std::string> FCaptions;  // by lower-case key
  std::string FCurrentId;
};

// The user's language from the environment: LC_ALL, then LC_MESSAGES, then LANG, as an identifier
// such as "ja-JP"; "en" for "C", "POSIX" or none.
std::string LocaleFromEnvironment();

// A caption's file filter "name|*.a;*.b|name2|*.c" in the form of Qt's file dialogs,
// "name (*.a *.b);;name2 (*.c)". A text without "|" is already in that form and stays.
std::string FileFilterForDialog(std::string_view filter);

// The help page's path: `relative` (which may use "\") under the application folder.
std::string NotationHelpPath(std::string_view appFolder, std::string_view relative);

}  // namespace brisko
