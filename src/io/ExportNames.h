#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace brisko {

// The title with every character that file names may not hold (U+0000 to U+001F, U+007F and
// * : \ / ? " < > |) replaced by a space, then trimmed of spaces.
std::string CleanExportFileName(const std::string& title);

// Whether an extension from the wiki's settings may end a file name: file-name characters only
// (no separator, no control character), no "..", and short enough to leave room for a title.
// A missing dot is allowed: the extension is appended as typed.
bool IsValidExportExtension(const std::string& extension);

// The file name of a page: its cleaned title ("page" when that is empty, or when the name would
// be "." or "..") followed by `extension`, which must be valid.
std::string ExportFileName(const std::string& title, const std::string& extension);

// `destination` (resolved through links) joined with `name`, when that names a file directly
// inside it; none for a name that is empty, ".", "..", or holds a separator.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& destination,
                                                   const std::string& name);

}  // namespace brisko
