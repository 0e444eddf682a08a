// libFuzzer target: any bytes as the recovery file of page 1 of a wiki are refused or read; Read
// and List agree on it, and a recovery read back, written again and read once more is the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wiki/RecoveryJournal.h"

namespace {

bool Same(const brisko::TRecovery& a, const brisko::TRecovery& b) {
  return a.Wiki == b.Wiki && a.PageId == b.PageId && a.Title == b.Title && a.BaseHash == b.BaseHash &&
         a.WrittenAt == b.WrittenAt && a.Text == b.Text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    // Memory rather than disk: every write is flushed, and the disk is shared.
    const std::filesystem::path memory = "/dev/shm";
    std::string pattern =
        ((std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path()) /
         "brisko-fuzz-recovery-XXXXXX")
            .string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  // A wiki that need not exist: the seeds name it, so they reach past the file's first field.
  static const std::filesystem::path wiki = "/brisko-fuzz/fuzz.wiki";
  const brisko::TRecoveryJournal journal(folder);
  const std::filesystem::path file = journal.FileFor(wiki, 1);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto read = journal.Read(wiki, 1);
  const auto listed = journal.List(wiki);
  if (listed.size() != (read ? 1u : 0u)) std::abort();
  if (read) {
    if (!Same(*read, listed.front()) || read->PageId != 1) std::abort();
    journal.Write(*read);
    const auto again = journal.Read(wiki, 1);
    if (!again || !Same(*again, *read)) std::abort();
  }
  journal.Remove(wiki, 1);
  return 0;
}
