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
inline constexpr TCaptionText kPeerNotCherryTree{captions::ImportPeerMessageNotCherryTree};

// The end of an export to a folder of Markdown notes; "%d" are counts.
inline constexpr TCaptionText kPeerExported{captions::ExportPeerMessageExported};
inline constexpr TCaptionText kPeerEncrypted{captions::ImportPeerMessageEncrypted};
inline constexpr TCaptionText kPeerNotJoplin{captions::ImportPeerMessageNotJoplin};
inline constexpr TCaptionText kPeerNotDokuWiki{captions::ImportPeerMessageNotDokuWiki};
inline constexpr TCaptionText kPeerArchiveDamaged{captions::ImportPeerMessageArchiveDamaged};
inline constexpr TCaptionText kPeerArchiveMember{captions::ImportPeerMessageArchiveMember};
inline constexpr TCaptionText kPeerArchiveTooLarge{captions::ImportPeerMessageArchiveTooLarge};

}  // namespace brisko
