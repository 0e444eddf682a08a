#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

enum class TPeerFormat { None, Vault, Zim, Joplin, DokuWiki, CherryTree };

// The format of a chosen folder or file, by what it holds. A Zim notebook, a DokuWiki and a Joplin
// export folder are checked before a Markdown vault, as each of them may hold Markdown files too.
TPeerFormat DetectPeerFormat(const std::filesystem::path& source);

// Whether `source` holds `format`'s layout, for a format the user named.
bool HoldsPeerFormat(TPeerFormat format, const std::filesystem::path& source);

// Imports `source` read as `format`; TPeerFormat::None imports nothing.
TPeerReport ImportPeer(TWikiSession& session, TPeerFormat format, const std::filesystem::path& source,
                       TPageExists exists, const TIoProgress& progress = {});

}  // namespace brisko
