#pragma once

#include "language/CaptionKeys.h"

namespace brisko {

// A message by caption key with its built-in text ("%s" is filled by FormatCaption).
using TCaptionText = TCaptionKey;

// Opening and creating wikis; "%s" is the path.
inline constexpr TCaptionText kFileNotFound{captions::MainMessageFileNotFound};
inline constexpr TCaptionText kCannotOpenFile{captions::MainMessageCannotOpenFile};
inline constexpr TCaptionText kCannotUseVersion{captions::MainMessageCannotUseVersion};
inline constexpr TCaptionText kCannotUseFile{captions::MainMessageCannotUseFile};
inline constexpr TCaptionText kErrorOccurredWhileLoading{captions::MainMessageErrorOccurredWhileLoading};

// A language file in another encoding than UTF-8; "%s" is its path.
inline constexpr TCaptionText kLanguageFileNotUtf8{captions::MainMessageLanguageFileNotUtf8};
// A regular expression of a search that does not compile; "%s" is the reason.
inline constexpr TCaptionText kSearchPatternInvalid{captions::MainMessageSearchPatternInvalid};
// A page whose text row is missing; "%s" the page title, then the wiki file.
inline constexpr TCaptionText kContentNotFound{captions::MainMessageContentNotFound};

}  // namespace brisko
