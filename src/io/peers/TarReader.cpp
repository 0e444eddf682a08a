#include "io/peers/TarReader.h"

#include <array>
#include <fstream>
#include <optional>

#include "io/IoMessages.h"
#include "io/peers/PeerMessages.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 512;
// A POSIX extended header holds a few short records; more is not an archive made for notes.
constexpr std::uint64_t kMaxExtendedHeader = 1u << 20;

using TBlock = std::array<char, kBlock>;

std::string Field(const TBlock& block, std::size_t at, std::size_t length) {
  std::size_t end = at;
  while (end < at + length && block[end] != '\0') ++end;
  return std::string(block.data() + at, end - at);
}

// An octal number, ended by NUL or space; nullopt when it is not one (base-256 sizes included,
// which only archives of huge files use).
std::optional<std::uint64_t> Octal(const TBlock& block, std::size_t at, std::size_t length) {
  std::size_t i = at;
  while (i < at + length && block[i] == ' ') ++i;
  std::uint64_t value = 0;
  bool digits = false;
  for (; i < at + length && block[i] >= '0' && block[i] <= '7'; ++i) {
    if (value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(block[i] - '0');
    digits = true;
  }
  if (!digits) return std::nullopt;
  for (; i < at + length; ++i)
    if (block[i] != ' ' && block[i] != '\0') return std::nullopt;
  return value;
}

bool ChecksumMatches(const TBlock& block) {
  const auto stored = Octal(block, 148, 8);
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i)
    sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(block[i]);
  return sum == *stored;
}

bool IsHeader(const TBlock& block) { return Field(block, 257, 5) == "ustar" && ChecksumMatches(block); }

bool IsZero(const TBlock& block) {
  for (char c : block)
    if (c != '\0') return false;
  return true;
}

// The name made relative and clean, or nullopt when it could leave the folder it is unpacked to.
std::optional<std::string> CleanName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return std::nullopt;
  std::string out;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t slash = std::min(name.find('/', at), name.size());
    const std::string part = name.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    out += (out.empty() ? "" : "/") + part;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The "path" record of a POSIX extended header ("<length> path=<name>\n" records).
std::optional<std::string> ExtendedPath(const std::string& records) {
  std::optional<std::string> path;
  std::size_t at = 0;
  while (at < records.size()) {
    const std::size_t space = records.find(' ', at);
    if (space == std::string::npos) break;
    std::size_t length = 0;
    for (std::size_t i = at; i < space; ++i) {
      if (records[i] < '0' || records[i] > '9' || length > records.size()) return path;
      length = length * 10 + static_cast<std::size_t>(records[i] - '0');
    }
    if (length <= space - at || at + length > records.size() || records[at + length - 1] != '\n') break;
    const std::string record = records.substr(space + 1, at + length - space - 2);
    if (record.rfind("path=", 0) == 0) path = record.substr(5);
    at += length;
  }
  return path;
}

}  // namespace

TTarReader::TTarReader(const fs::path& file) : FFile(file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  const std::uint64_t fileSize = fs::file_size(file, error);
  const std::string archive = file.string();
  auto damaged = [&] { return ETarRefused(IoCaption(kPeerArchiveDamaged, archive)); };
  if (!in || error) throw damaged();
  std::uint64_t offset = 0;
  std::optional<std::string> longName;
  TBlock block;
  while (true) {
    if (offset + kBlock > fileSize || !in.read(block.data(), kBlock)) {
      // The end-of-archive blocks may be missing; a header may not be cut short.
      if (offset == fileSize && offset > 0) break;
      throw damaged();
    }
    offset += kBlock;
    if (IsZero(block)) break;
    if (!IsHeader(block)) throw damaged();
    const auto size = Octal(block, 124, 12);
    if (!size || *size > fileSize - offset) throw damaged();
    const std::uint64_t padded = (*size + kBlock - 1) / kBlock * kBlock;
    const char type = block[156];
    const std::string prefix = Field(block, 345, 155);
    std::string name = longName         ? *longName
                       : prefix.empty() ? Field(block, 0, 100)
                                        : prefix + "/" + Field(block, 0, 100);
    if (type == 'x' || type == 'g') {
      if (*size > kMaxExtendedHeader) throw damaged();
      std::string records(static_cast<std::size_t>(*size), '\0');
      if (!in.read(records.data(), static_cast<std::streamsize>(records.size()))) throw damaged();
      // A global header's path names no member.
      if (type == 'x') longName = ExtendedPath(records);
    } else {
      longName.reset();
      const auto clean = CleanName(name);
      if (!clean || (type != '0' && type != '\0' && type != '7' && type != '5'))
        throw ETarRefused(IoCaption(kPeerArchiveMember, archive, name));
      if (type != '5') FMembers.push_back({*clean, offset, *size});
    }
    offset += padded;
    in.seekg(static_cast<std::streamoff>(offset));
  }
}

bool TTarReader::IsTar(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  TBlock block;
  return in.read(block.data(), kBlock) && IsHeader(block);
}

std::string TTarReader::Read(const TTarMember& member, std::uint64_t limit) const {
  if (member.Size > limit) throw ETarRefused(IoCaption(kPeerArchiveTooLarge, FFile.string(), member.Name));
  std::ifstream in(FFile, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(member.Size), '\0');
  in.seekg(static_cast<std::streamoff>(member.Offset));
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw ETarRefused(IoCaption(kPeerArchiveDamaged, FFile.string()));
  return bytes;
}

}  // namespace brisko
