#pragma once

#include <string>

#include "wiki/Notation.h"

namespace brisko {

class TWikiFile;

// The open wiki's settings for saving pages as PDF.
struct TPdfSettings {
  bool PrintHeaderFooter = true;
  int HeaderType = 0;
  std::string HeaderString;
  int FooterType = 1;
  std::string FooterString;
  int Orientation = 0;
};

// The open wiki's settings for exporting pages, as stored: Target 1 is the selected pages, Type 1
// is HTML.
struct TExportPreferences {
  std::string Folder;
  int Target = 0;
  int Type = 0;
  bool CopyFolder = true;
  bool EnablePageLink = true;
  std::string ExtensionMarkdown{FindNotation(TNotation::Markdown)->DefaultExtension};
  std::string ExtensionPukiwiki{FindNotation(TNotation::Pukiwiki)->DefaultExtension};
  std::string ExtensionText{FindNotation(TNotation::Text)->DefaultExtension};
};

// The per-wiki preferences, each group read and written as one value.
class TWikiPreferences {
 public:
  explicit TWikiPreferences(TWikiFile& file) : FFile(file) {}
  TWikiPreferences(const TWikiPreferences&) = delete;
  TWikiPreferences& operator=(const TWikiPreferences&) = delete;

  TPdfSettings Pdf() const;
  TExportPreferences Export() const;
  // Writes, in one transaction, only the settings of `shown` that differ from `loaded`.
  void Store(const TPdfSettings& loaded, const TPdfSettings& shown);
  void Store(const TExportPreferences& loaded, const TExportPreferences& shown);

 private:
  template <typename Settings>
  void StoreChanged(const Settings& loaded, const Settings& shown);

  TWikiFile& FFile;
};

}  // namespace brisko
