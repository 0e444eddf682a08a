#include "io/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brisko {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& path, int error) {
  throw std::runtime_error("Cannot write file \"" + path.string() + "\". " + std::strerror(error));
}

// A name of its own beside the target; short, so that a long target name still leaves room.
int CreateTemporary(const fs::path& folder, fs::path& temporary) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / (".brisko-" + std::to_string(random() % 1000000000000ULL) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Feeds the new file piece by piece: `next` gives the following piece, empty at the end.
void WriteReplacing(const fs::path& path, const std::function<std::string_view()>& next,
                    const TWriteBytes& write) {
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::path temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) Fail(path, errno);
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    Fail(path, error);
  };
  int failure = 0;
  try {
    for (std::string_view bytes = next(); !bytes.empty();
         bytes = failure == 0 ? next() : std::string_view()) {
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                                : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          failure = n < 0 ? errno : EIO;
          break;
        }
        done += static_cast<std::size_t>(n);
      }
    }
  } catch (const std::system_error& e) {
    failure = e.code().value();
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  if (failure != 0) abandon(failure);
  // The data reaches the disk before the name does, so a crash leaves the old file or the new one.
  if (::fsync(fd) != 0) abandon(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view bytes, const TWriteBytes& write) {
  bool given = false;
  WriteReplacing(
      path,
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes;
      },
      write);
}

void ReplaceFileWithCopy(const fs::path& path, const fs::path& source, const TWriteBytes& write) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (in < 0)
    throw std::runtime_error("Cannot read file \"" + source.string() + "\". " + std::strerror(errno));
  std::string buffer(1 << 20, '\0');
  try {
    WriteReplacing(
        path,
        [&]() -> std::string_view {
          for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category());
            return std::string_view(buffer.data(), static_cast<std::size_t>(n));
          }
        },
        write);
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

}  // namespace brisko
