#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// Answers one tag: its name (case as written) and its parameters; the returned text replaces
// the tag. A callback answers tags it does not know with the empty string.
using TTemplateCallback =
    std::function<std::string(const std::string& name, const std::vector<std::string>& params)>;

// Replaces every tag of the template text by the callback's answer; all other text is copied.
//
// A tag is "<#", a name that begins with an ASCII letter, digit or "_" and runs to the next
// blank (space, tab, CR, LF) or ">", then parameters separated by blanks, then the first ">".
// A parameter is a run of characters other than blanks, or a double-quoted text that may hold
// blanks (two double quotes inside stand for one; the quotes are not part of it). A ">" always
// ends the tag, also inside quotes. "<#" not followed by a name character, or with no ">"
// after it, is copied as it stands.
std::string ProcessTemplate(std::string_view text, const TTemplateCallback& callback);

// The same for a template file (read as UTF-8; a byte-order mark is dropped). Throws
// std::runtime_error when the file cannot be read.
std::string ProcessTemplateFile(const std::filesystem::path& path, const TTemplateCallback& callback);

}  // namespace brisko
