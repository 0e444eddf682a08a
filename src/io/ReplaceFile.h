#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace brisko {

// Writes part of a buffer to a file descriptor, as write(2) does; tests put a failing one here.
using TWriteBytes = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

// Writes `bytes` to a new file in the folder of `path` and renames it over `path`, so that a
// failed or interrupted write leaves the old file whole. An existing link at `path` is replaced,
// not followed. Throws std::runtime_error naming `path`; the new file is removed then.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes, const TWriteBytes& write = {});

// The same with the content of the file `source`, read a piece at a time.
void ReplaceFileWithCopy(const std::filesystem::path& path, const std::filesystem::path& source,
                         const TWriteBytes& write = {});

}  // namespace brisko
