#pragma once

#include "language/MessageTexts.h"

namespace brisko {

// Messages of the main window's commands; "%s" is filled by CaptionText.
inline constexpr TCaptionText kWikiAlreadyExists{captions::MainMessageWikiAlreadyExists};

// Page commands; "%s" is the page name or title.
inline constexpr TCaptionText kPageAlreadyExists{captions::MainMessagePageAlreadyExists};
inline constexpr TCaptionText kCannotDeletePage{captions::MainMessageCannotDeletePage};
inline constexpr TCaptionText kDeletePage{captions::MainMessageDeletePage};

// Saving a page's text: the two lines of the question before emptying a page.
inline constexpr TCaptionText kContentEmpty{captions::MainMessageContentEmpty};
inline constexpr TCaptionText kConfirmSave{captions::MainMessageConfirmSave};

}  // namespace brisko
