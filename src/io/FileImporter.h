#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "io/IoProgress.h"
#include "storage/Notation.h"

namespace brisko {

class TWikiSettings;

class TWikiSession;

// What to do with a file whose title names a page that exists (stored as "ImportExistsPage").
enum class TPageExists { Overwrite = 0, Skip = 1, Rename = 2 };

// Any value other than 1 and 2 means overwrite.
TPageExists PageExistsFromInt(int value);

// The choices the window remembers in the application settings: "ImportNotation" holds the
// notation's stored value (not the index of the drop-down), "ImportExistsPage" the rule.
struct TImportChoices {
  TNotation Notation = TNotation::Markdown;
  TPageExists Exists = TPageExists::Overwrite;

  // From the application's settings store; an unknown stored notation gives Markdown.
  static TImportChoices Load(const TWikiSettings& settings);
  void Store(TWikiSettings& settings) const;
};

// One file to import and the title of its page.
struct TImportFile {
  std::string Path;
  std::string Title;
};

struct TImportOptions {
  TNotation Notation = TNotation::Markdown;
  TPageExists Exists = TPageExists::Overwrite;
  // Title of the page open in the window, empty when none.
  std::string CurrentPage;
};

struct TImportResult {
  // At least one file was processed.
  bool Imported = false;
  // The text of `CurrentPage` was overwritten.
  bool UpdatedCurrentPage = false;
  bool Cancelled = false;
  std::size_t Created = 0;
  std::size_t Overwritten = 0;
  std::size_t Skipped = 0;
  // Files left out: no title, the wiki itself, not a regular file, too large, not text.
  std::size_t SkippedFiles = 0;
  // Messages about single files, in order: those left out, and those read in a guessed encoding.
  std::vector<std::string> Notes;
  // The error that stopped the run at `FailedFile`; the pages written before stay.
  std::optional<std::string> Error;
  std::string FailedFile;
  // Pages written (created or overwritten).
  std::size_t Written() const { return Created + Overwritten; }
  // The text to show when the run ended: the error, the cancellation, or "imported"; then the
  // count of files left out, when there were any.
  std::string Message() const;
};

// Turns text files into pages of the open wiki, one page at a time through the session: each
// page's record and text are written in one transaction, so a run that stops (an error, a
// cancellation, a killed process) leaves every page written before whole.
class TFileImporter {
 public:
  explicit TFileImporter(TWikiSession& session) : FSession(session) {}

  // The page title of a file: its name without the last extension.
  static std::string TitleOf(const std::string& path);
  // Sorts paths without regard to case, as the user's locale orders them.
  static void SortPaths(std::vector<std::string>& paths);
  // The files of `paths` in the order they are imported. A folder is refused unless `recursive`;
  // then every regular file below it is taken, titled by its path relative to the folder with "/"
  // between the parts and the file's last extension removed ("notes/work/todo.md" in the folder
  // "notes" gives "work/todo"). Missing paths raise std::runtime_error.
  static std::vector<TImportFile> CollectFiles(const std::vector<std::string>& paths, bool recursive);

  TImportResult Import(const std::vector<TImportFile>& files, const TImportOptions& options,
                       const TIoProgress& progress = {});

 private:
  // The first of title_2, title_3, ... that no page has.
  std::string FreeTitle(const std::string& title) const;

  TWikiSession& FSession;
};

}  // namespace brisko
