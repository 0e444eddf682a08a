#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileImporter.h"
#include "io/IoProgress.h"

namespace brisko {

class TWikiSession;

// A file of the source folder to attach to a page under `Name`.
struct TPeerAttachment {
  std::filesystem::path Path;
  std::string Name;
  // Reads the bytes when the file is a member of an archive rather than the file at `Path`.
  std::function<std::string()> Load = {};
};

// One page as converted: Markdown-style text and the files it refers to.
struct TPeerPage {
  std::string Text;
  std::vector<TPeerAttachment> Attachments;
  std::size_t LinksMade = 0;
  // Link targets that name no page of the import, as written.
  std::vector<std::string> Unresolved;
  // Pieces of the text left as they were, as written.
  std::vector<std::string> NotConverted;
  std::vector<std::string> MissingFiles;
};

// One page of the source: its file and its title.
struct TPeerSource {
  std::filesystem::path Path;
  std::string Title;
  // The bytes of the page, when they come from an archive rather than from the file at `Path`.
  std::optional<std::string> Bytes = std::nullopt;
};

struct TPeerReport {
  std::size_t Pages = 0;
  std::size_t Skipped = 0;
  std::size_t Attachments = 0;
  std::size_t LinksMade = 0;
  // Items of the source that are encrypted and were left out.
  std::size_t Encrypted = 0;
  bool Cancelled = false;
  std::optional<std::string> Error;
  std::string FailedFile;
  // "page: target" and "page: construct", in page order.
  std::vector<std::pair<std::string, std::string>> Unresolved, NotConverted, MissingFiles;
  std::vector<std::string> Notes;
  // The counts line, then every listed link and construct, lines joined by "\r\n".
  std::string Message() const;
};

// Resolves paths below a chosen folder; anything that leaves it (by "..", an absolute name or a
// symbolic link) is refused.
class TPeerFolder {
 public:
  explicit TPeerFolder(const std::filesystem::path& root);
  const std::filesystem::path& Root() const { return FRoot; }
  // `path` (absolute, or relative to the root) when it is a regular file inside the root.
  std::optional<std::filesystem::path> File(const std::filesystem::path& path) const;
  // Every regular file below the root, folders whose names start with a dot left out, sorted.
  std::vector<std::filesystem::path> Files() const;

 private:
  std::filesystem::path FRoot;
};

// Writes converted pages through the session, one page at a time: the record and text in one
// transaction, then its attachments. Titles that exist follow `exists` as the file import does.
class TPeerWriter {
 public:
  using TConvert = std::function<TPeerPage(const TPeerSource& source, const std::string& text)>;
  TPeerWriter(TWikiSession& session, TPageExists exists) : FSession(session), FExists(exists) {}
  TPeerReport Write(const std::vector<TPeerSource>& sources, const TConvert& convert,
                    const TIoProgress& progress);

 private:
  void Attach(int index, const TPeerAttachment& file, TPeerReport& report);

  TWikiSession& FSession;
  TPageExists FExists;
};

// Helpers the converters share.
namespace peer {
// "%20" and the like decoded; invalid escapes kept.
std::string PercentDecode(const std::string& text);
// A name as a Markdown link destination: in angle brackets when it has spaces or brackets.
std::string Destination(const std::string& name);
bool IsImageName(const std::string& name);
// "scheme:" at the start.
bool HasScheme(const std::string& target);
std::string Lower(const std::string& text);
// `text` without the `blanks` at either end.
std::string Trim(const std::string& text, const char* blanks = " \t");
// A fence of backticks longer than any run in `text`.
std::string FenceFor(const std::string& text);
// A page link: "[[Title]]" when the shown text is the title, else "[[shown|Title]]".
std::string PageLink(const std::string& shown, const std::string& title);
// Gives each file its own name on the page: "stem (2).ext" when two files share one. The name is
// `wanted`, or else the file's own name.
std::string NameFor(TPeerPage& page, const std::filesystem::path& file, const std::string& wanted = {});
// `text` with the Markdown style's punctuation escaped, so that it shows as written and no "<" can
// open HTML; a "#", "-", "+", "=", ">" or "1." that starts a line is escaped too.
std::string EscapeText(const std::string& text, bool lineStart = true);
// The folder beside note "NAME.md" whose every file is an attachment of the note: "NAME files".
constexpr const char* kFilesSuffix = " files";
inline std::string FilesFolder(const std::string& noteName) { return noteName + kFilesSuffix; }
// Pages are written in title order, a page before the pages below it.
void SortByTitle(std::vector<TPeerSource>& sources);

// Follows fenced code blocks line by line, so that a converter leaves code as it is written.
class TCodeFence {
 public:
  // Whether `line` (its line break included or not) opens, lies in or closes a fenced block.
  bool Holds(std::string_view line);

 private:
  std::string FFence;
};
}  // namespace peer

}  // namespace brisko
