#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brisko {

// Whether `name` is a file name a sync tool gives its conflicted copy of the file `wiki` names
// (same folder), for "notes.wiki":
// - "notes (conflicted copy 2027-01-02).wiki", "notes (Anna's conflicted copy 2027-01-02).wiki",
//   "notes (conflicted copy 2027-01-02 120000).wiki": any text with "conflicted copy" in the
//   parentheses, letter case aside (Dropbox, Nextcloud);
// - "notes.sync-conflict-20270102-120000-ABCDEFG.wiki" (Syncthing);
// - "notes_conflict-20270102-120000.wiki" (ownCloud);
// - "notes (SFConflict anna@example.org 2027-01-02-12-00-00).wiki" (Seafile).
// Names a tool gives without a marker (a computer name appended) are not told from other files.
bool IsConflictedCopyName(const std::string& wiki, const std::string& name);

// The conflicted copies lying beside the wiki file, in name order.
std::vector<std::filesystem::path> FindConflictedCopies(const std::filesystem::path& wiki);

}  // namespace brisko
