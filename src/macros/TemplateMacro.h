#pragma once

#include <filesystem>
#include <string>

#include "storage/Notation.h"

namespace brisko::macros {

// Runs the macro file `<folder>/<name>.md` on `text` without an editor, as a page template asks
// after filling, and returns the text it leaves (in the line breaks `text` used). A name other
// than letters, digits, "_" and "-", a missing file, compile errors, a failed run or a run longer
// than ten seconds raise std::runtime_error with the macro's messages.
std::string RunTemplateMacro(const std::filesystem::path& folder, const std::string& name,
                             const std::string& text, TNotation notation);

}  // namespace brisko::macros
