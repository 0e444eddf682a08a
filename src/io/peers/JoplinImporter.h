#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

// A Joplin export: a JEX archive (a tar) or the folder of a raw export. Each "<id>.md" is one item
// (title line, empty line, body, empty line, "key: value" lines with "type_", "id", "parent_id",
// ...): notes become pages titled by their notebooks ("Work/Plans/Note"), resources in
// "resources/<id>.<ext>" become attachments of the notes that link to them, ":/<id>" links become
// page links or attachment links, and a note's tags a "Tags:" line at its top. Encrypted items
// are counted and left out. A note without a title is "Untitled"; the second of two notes of one
// title in one notebook is "Title (2)".
class TJoplinImporter {
 public:
  explicit TJoplinImporter(TWikiSession& session) : FSession(session) {}
  // A tar archive, or a folder with an item among its first ".md" files.
  static bool IsExport(const std::filesystem::path& source);
  // ETarRefused when the archive is refused before anything is written.
  TPeerReport Import(const std::filesystem::path& source, TPageExists exists,
                     const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
