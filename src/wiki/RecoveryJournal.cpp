#include "wiki/RecoveryJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace brisko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "BRISKO-RECOVERY 1\n";
constexpr std::string_view kExtension = ".recovery";

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Hex(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return out;
}

std::string WikiKey(const fs::path& wiki) { return Hex(Fnv1a(TRecoveryJournal::WikiPath(wiki).native())); }

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Each field: its name, a space, the byte length of its value, a line break, the value, a line break.
void AddField(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

bool TakeField(std::string_view& in, std::string_view name, std::string& value) {
  if (in.substr(0, name.size()) != name || in.size() <= name.size() || in[name.size()] != ' ') return false;
  in.remove_prefix(name.size() + 1);
  const std::size_t eol = in.find('\n');
  if (eol == std::string_view::npos || eol == 0 || eol > 20) return false;
  std::size_t length = 0;
  for (char c : in.substr(0, eol)) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  in.remove_prefix(eol + 1);
  if (in.size() < length + 1 || in[length] != '\n') return false;
  value.assign(in.substr(0, length));
  in.remove_prefix(length + 1);
  return true;
}

std::optional<std::int64_t> ToNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
}

std::optional<TRecovery> Parse(std::string_view in) {
  if (in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  in.remove_prefix(kMagic.size());
  TRecovery recovery;
  std::string wiki, page, written;
  if (!TakeField(in, "wiki", wiki) || !TakeField(in, "page", page) ||
      !TakeField(in, "title", recovery.Title) || !TakeField(in, "base", recovery.BaseHash) ||
      !TakeField(in, "written", written) || !TakeField(in, "text", recovery.Text) || in != "end\n")
    return std::nullopt;
  const auto id = ToNumber(page);
  const auto time = ToNumber(written);
  if (!id || !time) return std::nullopt;
  recovery.Wiki = wiki;
  recovery.PageId = static_cast<std::int32_t>(*id);
  recovery.WrittenAt = *time;
  return recovery;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string TextHash(std::string_view text) { return Hex(Fnv1a(text)); }

fs::path TRecoveryJournal::DefaultFolder() {
  fs::path base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state && fs::path(state).is_absolute())
    base = state;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "state";
  else
    base = fs::temp_directory_path();
  return base / "Ostrel" / "Brisko" / "recovery";
}

TRecoveryJournal::TRecoveryJournal(fs::path folder) : FFolder(std::move(folder)) {}

fs::path TRecoveryJournal::WikiPath(const fs::path& wiki) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(wiki, error), error);
  return error ? fs::absolute(wiki).lexically_normal() : path;
}

fs::path TRecoveryJournal::FileFor(const fs::path& wiki, std::int32_t pageId) const {
  return FFolder / (WikiKey(wiki) + "-" + std::to_string(pageId) + std::string(kExtension));
}

void TRecoveryJournal::Write(const TRecovery& recovery) const {
  std::error_code error;
  fs::create_directories(FFolder, error);
  if (error) throw std::runtime_error("Cannot make " + FFolder.string() + ": " + error.message());
  // Unsaved texts are private.
  fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::replace, error);

  std::string bytes(kMagic);
  AddField(bytes, "wiki", WikiPath(recovery.Wiki).native());
  AddField(bytes, "page", std::to_string(recovery.PageId));
  AddField(bytes, "title", recovery.Title);
  AddField(bytes, "base", recovery.BaseHash);
  AddField(bytes, "written", std::to_string(recovery.WrittenAt));
  AddField(bytes, "text", recovery.Text);
  bytes += "end\n";

  const fs::path target = FileFor(recovery.Wiki, recovery.PageId);
  const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Fail("Cannot create", temp);
  try {
    WriteAll(fd, bytes, temp);
    if (::fsync(fd) != 0) Fail("Cannot flush", temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    Fail("Cannot close", temp);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    Fail("Cannot replace", target);
  }
  // The rename itself lives in the folder.
  const int dir = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void TRecoveryJournal::Remove(const fs::path& wiki, std::int32_t pageId) const {
  std::error_code ignored;
  fs::remove(FileFor(wiki, pageId), ignored);
}

std::optional<TRecovery> TRecoveryJournal::Read(const fs::path& wiki, std::int32_t pageId) const {
  const auto bytes = ReadFile(FileFor(wiki, pageId));
  if (!bytes) return std::nullopt;
  auto recovery = Parse(*bytes);
  if (!recovery || recovery->Wiki != WikiPath(wiki) || recovery->PageId != pageId) return std::nullopt;
  return recovery;
}

std::vector<TRecovery> TRecoveryJournal::List(const fs::path& wiki) const {
  std::vector<TRecovery> recoveries;
  const std::string prefix = WikiKey(wiki) + "-";
  const fs::path path = WikiPath(wiki);
  std::error_code error;
  for (fs::directory_iterator it(FFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.size() <= kExtension.size() ||
        name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
      continue;
    const auto bytes = ReadFile(it->path());
    if (!bytes) continue;
    auto recovery = Parse(*bytes);
    // Another wiki whose path hashes alike is not this one.
    if (recovery && recovery->Wiki == path && it->path() == FileFor(wiki, recovery->PageId))
      recoveries.push_back(std::move(*recovery));
  }
  return recoveries;
}

}  // namespace brisko
