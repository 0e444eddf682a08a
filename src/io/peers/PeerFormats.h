#pragma once

#include <filesystem>

#include "io/peers/PeerImport.h"

namespace brisko {

enum class TPeerFormat { None, Vault, Zim, CherryTree };

// The format of a chosen folder or file, by what it holds: a Zim notebook's "notebook.zim" first,
// as such a folder may hold Markdown files too.
TPeerFormat DetectPeerFormat(const std::filesystem::path& source);

// Imports `source` read as `format`; TPeerFormat::None imports nothing.
TPeerReport ImportPeer(TWikiSession& session, TPeerFormat format, const std::filesystem::path& source,
                       TPageExists exists, const TIoProgress& progress = {});

}  // namespace brisko
