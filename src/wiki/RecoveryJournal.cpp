#include "wiki/RecoveryJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace brisko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "BRISKO-RECOVERY 2\n";
// Files of the version before processes had their own: keyed by the wiki's path alone.
constexpr std::string_view kOldMagic = "BRISKO-RECOVERY 1\n";
constexpr std::string_view kExtension = ".recovery";
constexpr std::string_view kLockExtension = ".lock";
constexpr std::string_view kPathPrefix = "path:";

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

std::string KeyOf(std::string_view identity) { return Hex(Fnv1a(identity)); }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

bool ValidProcess(std::string_view process) {
  if (process.empty() || process.size() > 100) return false;
  for (char c : process)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.'))
      return false;
  return true;
}

std::string FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Field 22 of /proc/self/stat, after the name in parentheses (which may hold anything).
std::string StartTime() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return "0";
  std::size_t at = close + 2;
  for (int field = 3; field < 22 && at < stat.size(); ++field) {
    at = stat.find(' ', at);
    if (at == std::string::npos) return "0";
    ++at;
  }
  const std::size_t end = stat.find(' ', at);
  const std::string value = stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return ValidProcess(value) ? value : "0";
}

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
  const bool old = in.substr(0, kOldMagic.size()) == kOldMagic;
  if (!old && in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  in.remove_prefix(kMagic.size());
  TRecovery recovery;
  std::string wiki, page, written, notation = "0";
  if (!old && !TakeField(in, "wiki", recovery.Identity)) return std::nullopt;
  if (!TakeField(in, old ? "wiki" : "path", wiki)) return std::nullopt;
  if (!old && !TakeField(in, "process", recovery.Process)) return std::nullopt;
  if (!TakeField(in, "page", page) || !TakeField(in, "title", recovery.Title)) return std::nullopt;
  if (!old && !TakeField(in, "notation", notation)) return std::nullopt;
  if (!TakeField(in, "base", recovery.BaseHash) || !TakeField(in, "written", written) ||
      !TakeField(in, "text", recovery.Text) || in != "end\n")
    return std::nullopt;
  const auto id = ToNumber(page);
  const auto time = ToNumber(written);
  const auto ordinal = ToNumber(notation);
  if (!id || !time || !ordinal) return std::nullopt;
  recovery.Wiki = wiki;
  if (old) recovery.Identity = std::string(kPathPrefix) + wiki;
  recovery.PageId = static_cast<std::int32_t>(*id);
  recovery.Notation = NotationFromOrdinal(*ordinal);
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

std::string TRecoveryJournal::ThisProcess() {
  static int made = 0;
  std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
  boot = Hex(Fnv1a(boot)).substr(0, 8);
  return std::to_string(::getpid()) + "." + StartTime() + "." + boot + "." + std::to_string(++made);
}

TRecoveryJournal::TRecoveryJournal(fs::path folder, std::string process)
    : FFolder(std::move(folder)), FProcess(std::move(process)) {
  if (!ValidProcess(FProcess)) throw std::invalid_argument("Not a process name: " + FProcess);
}

TRecoveryJournal::~TRecoveryJournal() {
  if (FLock < 0) return;
  // What is left behind is an orphan from now on.
  ::unlink((FFolder / (FProcess + std::string(kLockExtension))).c_str());
  ::close(FLock);
}

fs::path TRecoveryJournal::WikiPath(const fs::path& wiki) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(wiki, error), error);
  return error ? fs::absolute(wiki).lexically_normal() : path;
}

std::string TRecoveryJournal::PathIdentity(const fs::path& wiki) {
  return std::string(kPathPrefix) + WikiPath(wiki).native();
}

fs::path TRecoveryJournal::FileFor(const std::string& identity, std::int32_t pageId) const {
  return FFolder /
         (KeyOf(identity) + "-" + FProcess + "-" + std::to_string(pageId) + std::string(kExtension));
}

void TRecoveryJournal::HoldLock() const {
  if (FLock >= 0) return;
  const fs::path path = FFolder / (FProcess + std::string(kLockExtension));
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) Fail("Cannot create", path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      Fail("Cannot lock", path);
    }
    // A cleaner may have removed the file between its open and the lock: then the lock is on
    // a file nobody else sees.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      FLock = fd;
      return;
    }
    ::close(fd);
  }
  throw std::runtime_error("Cannot lock " + path.string());
}

bool TRecoveryJournal::IsGone(const std::string& process) const {
  if (!ValidProcess(process)) return true;
  const fs::path path = FFolder / (process + std::string(kLockExtension));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void TRecoveryJournal::Write(const TRecovery& recovery) const {
  std::error_code error;
  fs::create_directories(FFolder, error);
  if (error) throw std::runtime_error("Cannot make " + FFolder.string() + ": " + error.message());
  // Unsaved texts are private.
  fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::replace, error);
  HoldLock();

  std::string bytes(kMagic);
  AddField(bytes, "wiki", recovery.Identity);
  AddField(bytes, "path", WikiPath(recovery.Wiki).native());
  AddField(bytes, "process", FProcess);
  AddField(bytes, "page", std::to_string(recovery.PageId));
  AddField(bytes, "title", recovery.Title);
  AddField(bytes, "notation", std::to_string(static_cast<int>(recovery.Notation)));
  AddField(bytes, "base", recovery.BaseHash);
  AddField(bytes, "written", std::to_string(recovery.WrittenAt));
  AddField(bytes, "text", recovery.Text);
  bytes += "end\n";

  const fs::path target = FileFor(recovery.Identity, recovery.PageId);
  const fs::path temp = target.string() + ".tmp";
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

void TRecoveryJournal::Remove(const std::string& identity, std::int32_t pageId) const {
  std::error_code ignored;
  fs::remove(FileFor(identity, pageId), ignored);
}

std::optional<TRecovery> TRecoveryJournal::Read(const std::string& identity, std::int32_t pageId) const {
  const fs::path file = FileFor(identity, pageId);
  const auto bytes = ReadFile(file);
  if (!bytes) return std::nullopt;
  auto recovery = Parse(*bytes);
  if (!recovery || recovery->Identity != identity || recovery->Process != FProcess ||
      recovery->PageId != pageId)
    return std::nullopt;
  recovery->File = file;
  return recovery;
}

std::vector<TRecovery> TRecoveryJournal::Orphans(const std::string& identity) const {
  std::vector<TRecovery> recoveries;
  const std::string key = KeyOf(identity);
  // The old files were named by the hash of the path itself.
  const std::string oldKey =
      identity.rfind(kPathPrefix, 0) == 0 ? KeyOf(std::string_view(identity).substr(kPathPrefix.size())) : "";
  std::vector<std::string> writers, freeLocks;
  std::error_code error;
  for (fs::directory_iterator it(FFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (EndsWith(name, kLockExtension)) {
      const std::string process = name.substr(0, name.size() - kLockExtension.size());
      if (process != FProcess && IsGone(process)) freeLocks.push_back(process);
      continue;
    }
    if (!EndsWith(name, kExtension)) continue;
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    const std::size_t first = stem.find('-');
    const std::size_t last = stem.rfind('-');
    if (first == std::string::npos) continue;
    const std::string fileKey = stem.substr(0, first);
    const std::string process = first == last ? "" : stem.substr(first + 1, last - first - 1);
    if (!process.empty()) writers.push_back(process);
    if (process.empty() ? fileKey != oldKey || oldKey.empty() : fileKey != key) continue;
    if (process == FProcess || (!process.empty() && !IsGone(process))) continue;
    const auto bytes = ReadFile(it->path());
    if (!bytes) continue;
    auto recovery = Parse(*bytes);
    // Another wiki whose identity hashes alike is not this one.
    if (!recovery || recovery->Identity != identity || recovery->Process != process ||
        stem.substr(last + 1) != std::to_string(recovery->PageId))
      continue;
    recovery->File = it->path();
    recoveries.push_back(std::move(*recovery));
  }
  // The locks of processes that are gone and left nothing.
  for (const std::string& process : freeLocks)
    if (std::find(writers.begin(), writers.end(), process) == writers.end())
      ::unlink((FFolder / (process + std::string(kLockExtension))).c_str());
  std::sort(recoveries.begin(), recoveries.end(),
            [](const TRecovery& a, const TRecovery& b) { return a.WrittenAt < b.WrittenAt; });
  return recoveries;
}

void TRecoveryJournal::Discard(const TRecovery& orphan) const {
  // Only a file of this folder, named as a recovery.
  if (orphan.File.parent_path() != FFolder || !EndsWith(orphan.File.filename().string(), kExtension)) return;
  std::error_code ignored;
  fs::remove(orphan.File, ignored);
}

}  // namespace brisko
