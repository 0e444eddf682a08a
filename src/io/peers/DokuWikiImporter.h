#pragma once

#include <filesystem>
#include <optional>

#include "io/peers/PeerImport.h"

namespace brisko {

// A DokuWiki: page "ns:sub:page" is "data/pages/ns/sub/page.txt" and becomes the page
// "ns/sub/page"; media are in "data/media" and become attachments of the pages that show or link
// them. The wiki syntax becomes the Markdown style ("__underline__" as "<u>…</u>"); what has no
// counterpart (interwiki links, macros, plugins, embedded HTML) stays in the text as written,
// escaped, and is listed. Links are resolved as DokuWiki does: a name without ":" in the page's
// namespace, "ns:page" from the top, ".:" and "..:" relative, "ns:" the namespace's start page.
class TDokuWikiImporter {
 public:
  explicit TDokuWikiImporter(TWikiSession& session) : FSession(session) {}
  // The "data" folder: `source` itself when it holds "pages", else "source/data" when that does.
  static std::optional<std::filesystem::path> DataFolder(const std::filesystem::path& source);
  TPeerReport Import(const std::filesystem::path& source, TPageExists exists,
                     const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
