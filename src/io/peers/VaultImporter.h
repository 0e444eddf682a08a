#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

// A folder of Markdown notes with a hidden settings folder: every ".md" file is a page titled by
// its path below the folder ("Projects/Brisko.md" gives "Projects/Brisko"); wiki links, embeds and
// links to notes and files become page links and attachments; front matter stays as a yaml block.
class TVaultImporter {
 public:
  explicit TVaultImporter(TWikiSession& session) : FSession(session) {}
  // A folder holding a note or a hidden settings folder.
  static bool IsVault(const std::filesystem::path& folder);
  TPeerReport Import(const std::filesystem::path& folder, TPageExists exists,
                     const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
