#pragma once

#include "language/MessageTexts.h"

namespace brisko {

// The report that ends an import from another program; "%d" are counts, "%s" page and text.
inline constexpr TCaptionText kPeerImported{captions::ImportPeerMessageImported};
inline constexpr TCaptionText kPeerSkippedPages{captions::ImportPeerMessageSkippedPages};
inline constexpr TCaptionText kPeerUnresolved{captions::ImportPeerMessageUnresolved};
inline constexpr TCaptionText kPeerNotConverted{captions::ImportPeerMessageNotConverted};
inline constexpr TCaptionText kPeerMissingFile{captions::ImportPeerMessageMissingFile};
inline constexpr TCaptionText kPeerNotVault{captions::ImportPeerMessageNotVault};
inline constexpr TCaptionText kPeerNotZim{captions::ImportPeerMessageNotZim};

}  // namespace brisko
