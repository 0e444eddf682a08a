#pragma once

#include <string>

#include "language/MessageTexts.h"

namespace brisko {

// File import.
inline constexpr TCaptionText kImportFiles{captions::ImportFileMessageImportFiles};
// A file whose name is only an extension gives no title; "%s" is the path.
inline constexpr TCaptionText kImportEmptyTitle{captions::ImportFileMessageEmptyTitle};
// The open wiki file (or its journal) met in a folder; "%s" is the path.
inline constexpr TCaptionText kImportWikiItself{captions::ImportFileMessageWikiItself};
// An import stopped by the user; "%d" is the number of pages written before.
inline constexpr TCaptionText kImportCancelled{captions::ImportFileMessageCancelled};
// An import stopped by an error; "%s" is the path of the file it stopped at.
inline constexpr TCaptionText kImportFailed{captions::ImportFileMessageImportError};
// A file left out because it is not a regular file (a folder, a FIFO, a device); "%s" is the path.
inline constexpr TCaptionText kImportNotRegular{captions::ImportFileMessageNotRegularFile};
// A file larger than the import limit; "%s" is the path.
inline constexpr TCaptionText kImportTooLarge{captions::ImportFileMessageTooLarge};
// A file with NUL bytes that no byte-order mark declares as UTF-16 or UTF-32; "%s" is the path.
inline constexpr TCaptionText kImportBinary{captions::ImportFileMessageNotText};
// A file read in an encoding that was guessed; the encoding, then the path.
inline constexpr TCaptionText kImportGuessedEncoding{captions::ImportFileMessageGuessedEncoding};
// The count of files left out, after the import's own message.
inline constexpr TCaptionText kImportSkippedFiles{captions::ImportFileMessageSkippedFiles};

// File export.
inline constexpr TCaptionText kInputExportFolder{captions::ExportFileMessageInputExportFolder};
inline constexpr TCaptionText kExportFolderNotFound{captions::ExportFileMessageExportFolderNotFound};
inline constexpr TCaptionText kExportTemplateNotFound{captions::ExportFileMessageTemplateNotFound};
inline constexpr TCaptionText kCopyFolderError{captions::ExportFileMessageCopyFolderError};
inline constexpr TCaptionText kExportFiles{captions::ExportFileMessageExportFiles};
inline constexpr TCaptionText kExportNothingSelected{captions::ExportFileMessageNothingSelected};
inline constexpr TCaptionText kExportCancelled{captions::ExportFileMessageCancelled};
inline constexpr TCaptionText kExportWriteError{captions::ExportFileMessageWriteError};
// A stored extension that could name a file elsewhere; the setting, then its value.
inline constexpr TCaptionText kExportBadExtension{captions::ExportFileMessageBadExtension};
// A page file name that does not name a file directly in the destination; "%s" is the name.
inline constexpr TCaptionText kExportOutside{captions::ExportFileMessageOutsideFolder};

// The caption of `text` in the current language.
std::string IoCaption(const TCaptionText& text);
// The caption with its first "%s" filled.
std::string IoCaption(const TCaptionText& text, const std::string& value);
// The caption with its first "%s" filled by `first` and the next by `second`.
std::string IoCaption(const TCaptionText& text, const std::string& first, const std::string& second);
// The caption with its first "%d" filled.
std::string IoCaption(const TCaptionText& text, long long number);

}  // namespace brisko
