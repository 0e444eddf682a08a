#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "storage/Connection.h"

namespace brisko {

// Why a file could not be opened as a wiki.
// NotWiki: a database without the wiki's settings; OtherApplication: settings naming another program.
// LoadFailed: the file was accepted but reading its pages failed.
// Damaged: a wiki cut short or missing a table or column that every command needs.
enum class TWikiOpenError {
  Missing,
  CannotOpen,
  NotDatabase,
  Locked,
  NotWiki,
  OtherApplication,
  UnsupportedVersion,
  LoadFailed,
  Damaged
};

class EWikiOpenError : public std::runtime_error {
 public:
  EWikiOpenError(TWikiOpenError kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  TWikiOpenError kind() const { return kind_; }

 private:
  TWikiOpenError kind_;
};

// The data version this program reads and writes.
constexpr int kWikiDataVersion = 1;

// One open wiki file: its connection, its transactions and the file layer beneath. Page records,
// page queries, per-wiki settings and history each take the file they work on, so any number of
// wikis can be open in one process.
class TWikiFile {
 public:
  TWikiFile() = default;
  TWikiFile(const TWikiFile&) = delete;
  TWikiFile& operator=(const TWikiFile&) = delete;

  // Opens an existing wiki file, closing the one open before. The file must be a database whose
  // "AppName" is exactly "Brisko" and whose "DataVersion" is exactly 1. Nothing is created or
  // written; on refusal EWikiOpenError is raised and the file open before stays open.
  void Open(const std::filesystem::path& path);
  // Makes or completes a wiki file and opens it (the file is created when missing). Running it on
  // a finished wiki changes nothing.
  void Make(const std::filesystem::path& path);
  void Close() { FConnection.Close(); }
  bool IsOpen() const { return FConnection.IsOpen(); }
  const std::filesystem::path& Path() const { return FConnection.Path(); }

  TConnection& Connection() { return FConnection; }
  const TConnection& Connection() const { return FConnection; }

  // Runs `Proc` inside one transaction: committed when it returns, rolled back when it raises
  // (the exception then continues). A call inside a running transaction becomes a savepoint.
  void Transaction(const std::function<void()>& Proc);
  bool InTransaction() const { return FConnection.InTransaction(); }

 private:
  TConnection FConnection;
  int FDepth = 0;
};

// The checks of TWikiFile::Open on a connection that is already open.
void CheckWikiFile(const TConnection& connection);

}  // namespace brisko
