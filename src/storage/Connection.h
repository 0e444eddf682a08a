#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace brisko {

// How a file is opened: `Create` makes a missing file; `Existing` refuses it.
enum class TOpenMode { Create, Existing };

// One SQLite connection with normal locking and a short busy timeout, so that a file another
// process keeps locked is refused with a message instead of blocking the program.
class TConnection {
 public:
  static constexpr int kBusyTimeoutMs = 1000;

  TConnection() = default;
  ~TConnection();
  TConnection(TConnection&& other) noexcept;
  TConnection& operator=(TConnection&& other) noexcept;
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Closes any open file first. Every connection gets the program's SQL functions.
  void Open(const std::filesystem::path& path, TOpenMode mode);
  // An existing file for reading only, through the named file system layer (nullptr: the default).
  void OpenReadOnly(const std::filesystem::path& path, const char* vfs);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::filesystem::path& Path() const { return path_; }

  // Runs statements without parameters.
  void Execute(std::string_view sql);
  bool InTransaction() const;
  long long LastInsertRowId() const;
  void SetBusyTimeout(int milliseconds);

  sqlite3* Handle() const;
  // Raises EDatabaseError with the connection's current message for result code `rc`.
  [[noreturn]] void Fail(int rc) const;

 private:
  void OpenWith(const std::filesystem::path& path, int flags, const char* vfs);

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
};

// The message of a failed database call in words a user understands, naming the file: locked,
// read-only, disk full, damaged, ... `systemError` is the operating system's error number or 0.
std::string DatabaseFailureText(int code, const std::string& message, int systemError,
                                const std::filesystem::path& path);

}  // namespace brisko
