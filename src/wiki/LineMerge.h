#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// A three-way merge by lines: the changes from `base` to `ours` and from `base` to `theirs` applied
// together. Lines keep their own line breaks (LF, CR LF or CR). Runs of lines between lines that
// both sides kept unchanged are compared: taken from the side that changed them, once when both
// made the same change. Both sides changing the same run, or touching neighbouring lines with no
// kept line between, overlap: the result is then empty.
std::optional<std::string> MergeLines(std::string_view base, std::string_view ours, std::string_view theirs);

}  // namespace brisko
