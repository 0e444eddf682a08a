#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Backup.h"
#include "wiki/Backups.h"

namespace fs = std::filesystem;

namespace brisko::cli {
namespace {

// The first line of a check's findings, for a message of one line.
std::string FirstLine(const std::string& problems) { return problems.substr(0, problems.find('\n')); }

int RunBackup(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const bool toDest = args.positionals().size() > 1;
  if (toDest && fs::exists(args.positionals()[1])) throw std::runtime_error(Text(kFileExists, {argv[1]}));
  TWikiSession session;
  session.Open(file, TWikiOpenScope::FileOnly);
  // A backup of a damaged file would pass the damage on as a good copy.
  if (const std::string damage = QuickCheck(file); !damage.empty())
    throw std::runtime_error(Text(kFileDamaged, {file, FirstLine(damage)}));
  fs::path written;
  if (toDest) {
    written = args.positionals()[1];
    BackupDatabase(session.File().Connection(), written);
  } else {
    written = TBackups().Make(session.File(), NowSeconds());
  }
  std::cout << written.string() << '\n';
  return 0;
}

int RunBackups(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(1);
  const std::string& file = args.positional(0, "FILE");
  if (!fs::exists(file)) throw std::runtime_error(Text(kCannotRead, {file}));
  if (const std::string damage = QuickCheck(file); !damage.empty())
    std::cerr << "brisko-cli: " << Text(kFileDamaged, {file, FirstLine(damage)}) << '\n';
  for (const TBackupEntry& entry : TBackups().List(file))
    std::cout << entry.TimeText << '\t' << entry.Size << '\t'
              << (entry.Damaged ? std::string("damaged") : std::to_string(entry.Pages)) << '\t'
              << entry.Path.string() << '\n';
  return 0;
}

int RunRestore(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& name = args.positional(1, "BACKUP");
  const TBackups backups;
  // A bare name from `backups` is looked up in the wiki's own backup folder only.
  fs::path backup = name;
  if (!fs::exists(backup) && fs::path(name).filename() == name && name != "." && name != "..")
    backup = backups.FolderFor(file) / name;
  if (!fs::exists(backup)) throw std::runtime_error(Text(kBackupNotFound, {file, name}));
  if (const std::string damage = QuickCheck(backup); !damage.empty())
    throw std::runtime_error(Text(kBackupUnusable, {backup.string(), FirstLine(damage)}));
  if (fs::exists(file))
    if (const std::string damage = QuickCheck(file); !damage.empty())
      std::cerr << "brisko-cli: " << Text(kFileDamaged, {file, FirstLine(damage)}) << '\n';
  const fs::path kept = backups.Restore(file, backup, NowSeconds());
  std::cout << Text(kRestored, {file, backup.string()}) << '\n';
  if (!kept.empty()) std::cout << Text(kKeptAs, {kept.string()}) << '\n';
  return 0;
}

const Registrar kBackupRegistrar(
    {"backup", "FILE [DEST]",
     "backs the wiki up through SQLite's online backup, into DEST or the rolling backups of the state "
     "folder, and prints the path written",
     RunBackup});
const Registrar kBackupsRegistrar({"backups", "FILE",
                                   "lists the wiki's rolling backups, newest first (time UTC, bytes, pages, "
                                   "path), and says when the file itself is damaged",
                                   RunBackups});
const Registrar kRestoreRegistrar(
    {"restore", "FILE BACKUP",
     "puts a backup (a path, or a name listed by backups) in place of the wiki; the file as it was "
     "becomes a backup first, a damaged one byte for byte",
     RunRestore});

}  // namespace
}  // namespace brisko::cli
