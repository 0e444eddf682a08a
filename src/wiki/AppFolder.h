#pragma once

#include <filesystem>

namespace brisko {

// The folder holding the program's resources ("template", "css", "plugin", ...): the folder of
// the executable as built, or "../share/brisko" beside it once installed. When neither holds a
// "template" folder, the executable's folder (messages then name the missing files there).
std::filesystem::path FindAppFolder(const std::filesystem::path& executableFolder);

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// FindAppFolder of the running executable.
std::filesystem::path AppFolder();

}  // namespace brisko
