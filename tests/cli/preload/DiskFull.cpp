// Loaded into brisko-cli by the bad-file tests: a disk that is full past BRISKO_TEST_DISK_LIMIT bytes.
// A write into an existing file's bytes still succeeds, as on a real disk whose file already has
// those blocks; a write that would grow a file past the limit stores nothing and fails with ENOSPC.
// Standard output and error are a terminal or a pipe to the test, never full.
#include <dlfcn.h>
#include <errno.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool PastLimit(off_t offset, size_t count) {
  static const long long limit = [] {
    const char* text = std::getenv("BRISKO_TEST_DISK_LIMIT");
    return text ? std::atoll(text) : -1;
  }();
  return limit >= 0 && static_cast<long long>(offset) + static_cast<long long>(count) > limit;
}

}  // namespace

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  static auto next = reinterpret_cast<PwriteFunction>(dlsym(RTLD_NEXT, "pwrite64"));
  if (PastLimit(offset, count)) {
    errno = ENOSPC;
    return -1;
  }
  return next(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite64(fd, buffer, count, offset);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  if (fd > 2) {
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0 && PastLimit(offset, count)) {
      errno = ENOSPC;
      return -1;
    }
  }
  return next(fd, buffer, count);
}
