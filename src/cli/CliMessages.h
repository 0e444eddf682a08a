#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "language/Caption.h"
#include "language/MessageTexts.h"

namespace brisko::cli {

// The tool's own messages; the language files give them in English and Japanese, so that one
// run speaks one language. "%s" are filled in order.
inline constexpr TCaptionText kUsage{captions::CliUsage};
inline constexpr TCaptionText kUnknownCommand{captions::CliMessageUnknownCommand};
inline constexpr TCaptionText kNeedsValue{captions::CliMessageNeedsValue};
inline constexpr TCaptionText kTakesNoValue{captions::CliMessageTakesNoValue};
inline constexpr TCaptionText kUnknownOption{captions::CliMessageUnknownOption};
inline constexpr TCaptionText kMissing{captions::CliMessageMissing};
inline constexpr TCaptionText kUnexpectedArgument{captions::CliMessageUnexpectedArgument};
inline constexpr TCaptionText kNoPageNamed{captions::CliMessageNoPageNamed};
inline constexpr TCaptionText kUnknownNotation{captions::CliMessageUnknownNotation};
inline constexpr TCaptionText kChoice{captions::CliMessageChoice};
inline constexpr TCaptionText kExclusive{captions::CliMessageExclusive};
inline constexpr TCaptionText kOneOf{captions::CliMessageOneOf};
inline constexpr TCaptionText kNeedsOption{captions::CliMessageNeedsOption};
inline constexpr TCaptionText kFileExists{captions::CliMessageFileExists};
inline constexpr TCaptionText kCannotRead{captions::CliMessageCannotRead};
inline constexpr TCaptionText kFolderNotFound{captions::CliMessageFolderNotFound};
inline constexpr TCaptionText kTemplateFileNotFound{captions::CliMessageTemplateFileNotFound};
inline constexpr TCaptionText kNoVersion{captions::CliMessageNoVersion};
inline constexpr TCaptionText kAttachmentNameEmpty{captions::CliMessageAttachmentNameEmpty};
inline constexpr TCaptionText kAttachmentNameInvalid{captions::CliMessageAttachmentNameInvalid};
inline constexpr TCaptionText kAttachmentNameTaken{captions::CliMessageAttachmentNameTaken};
inline constexpr TCaptionText kAttachmentTooLarge{captions::CliMessageAttachmentTooLarge};
inline constexpr TCaptionText kNoAttachmentNamed{captions::CliMessageNoAttachmentNamed};
inline constexpr TCaptionText kNameNeedsOnePath{captions::CliMessageNameNeedsOnePath};
inline constexpr TCaptionText kCannotWrite{captions::CliMessageCannotWrite};
inline constexpr TCaptionText kAttachmentsFreed{captions::CliMessageAttachmentsFreed};
inline constexpr TCaptionText kPageAlreadyExists{captions::MainMessagePageAlreadyExists};
inline constexpr TCaptionText kPageNameEmpty{captions::CliMessagePageNameEmpty};
inline constexpr TCaptionText kReadOnlyLinksLeft{captions::CliMessageReadOnlyLinksLeft};
inline constexpr TCaptionText kTemplatePageNotFound{captions::CliMessageTemplatePageNotFound};
inline constexpr TCaptionText kNotADay{captions::CliMessageNotADay};
inline constexpr TCaptionText kReplaceReadOnlySkipped{captions::CliMessageReplaceReadOnlySkipped};
inline constexpr TCaptionText kFileDamaged{captions::CliMessageFileDamaged};
inline constexpr TCaptionText kBackupNotFound{captions::CliMessageBackupNotFound};
inline constexpr TCaptionText kBackupUnusable{captions::CliMessageBackupUnusable};
inline constexpr TCaptionText kRestored{captions::CliMessageRestored};
inline constexpr TCaptionText kKeptAs{captions::CliMessageKeptAs};
inline constexpr TCaptionText kSameFile{captions::CliMessageSameFile};
inline constexpr TCaptionText kBackupBefore{captions::CliMessageBackupBefore};

// The message in the current language.
inline std::string Text(const TCaptionText& text, std::initializer_list<std::string_view> values = {}) {
  return FormatCaption(GetCaption(text), values);
}

}  // namespace brisko::cli
