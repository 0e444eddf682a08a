#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace brisko {

// An archive that cannot be read safely; the message names the archive and the reason.
class ETarRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TTarMember {
  // Relative, "/"-separated, without "." parts.
  std::string Name;
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;
};

// The regular files of a ustar archive (POSIX "path" records are honoured). Anything that could
// reach outside the place it is unpacked to is refused as a whole: a name with "..", an absolute
// name, a link, a device; so is a damaged header. Folders are left out.
class TTarReader {
 public:
  // Reads every header; ETarRefused when the archive is refused.
  explicit TTarReader(const std::filesystem::path& file);
  // The start of `file` is a ustar header with a valid checksum.
  static bool IsTar(const std::filesystem::path& file);
  const std::vector<TTarMember>& Members() const { return FMembers; }
  // The bytes of `member`; ETarRefused when it is larger than `limit`.
  std::string Read(const TTarMember& member, std::uint64_t limit) const;

 private:
  std::filesystem::path FFile;
  std::vector<TTarMember> FMembers;
};

}  // namespace brisko
