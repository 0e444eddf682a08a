#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Backup.h"
#include "wiki/Backups.h"
#include "wiki/WikiMerge.h"

namespace fs = std::filesystem;

namespace brisko::cli {
namespace {

void RefuseDamaged(const std::string& file) {
  if (const std::string damage = QuickCheck(file); !damage.empty())
    throw std::runtime_error(Text(kFileDamaged, {file, damage.substr(0, damage.find('\n'))}));
}

// The day the copy was last written, UTC, for the names of the pages it keeps apart.
std::string CopyDate(const fs::path& copy) {
  struct stat info {};
  const std::int64_t time =
      ::stat(copy.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : NowSeconds();
  return UtcText(time).substr(0, 10);
}

int RunMerge(const std::vector<std::string>& argv) {
  Args args(argv, {}, {"dry-run"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& copy = args.positional(1, "COPY");
  std::error_code error;
  if (fs::equivalent(file, copy, error)) throw std::runtime_error(Text(kSameFile, {file, copy}));

  TWikiSession ours;
  ours.Open(file);
  TWikiSession theirs;
  theirs.Open(copy, TWikiOpenScope::FileOnly);
  RefuseDamaged(file);
  RefuseDamaged(copy);

  std::set<std::int32_t> protectedIds;
  const TMergeSide here = ReadMergeSide(ours.File(), &protectedIds);
  const TMergeSide there = ReadMergeSide(theirs.File());
  const auto steps = PlanMerge(here, there, protectedIds, CopyDate(copy));
  if (!args.has("dry-run")) {
    const fs::path backup = TBackups().Make(ours.File(), NowSeconds());
    std::cerr << Text(kBackupBefore, {backup.string()}) << '\n';
    ApplyMerge(ours, there, steps);
  }
  for (const TMergeStep& step : steps) {
    if (step.Action != TMergeAction::Same || !step.NewTitle.empty()) {
      std::cout << MergeActionName(step.Action) << '\t' << step.Title;
      if (!step.NewTitle.empty()) std::cout << '\t' << step.NewTitle;
      std::cout << '\n';
    }
    for (const TFileStep& file : step.Files) {
      std::cout << FileActionName(file.Action) << '\t' << step.Title << '\t' << file.Name;
      if (!file.NewName.empty()) std::cout << '\t' << file.NewName;
      std::cout << '\n';
    }
  }
  return 0;
}

const Registrar kRegistrar(
    {"merge", "FILE COPY [--dry-run]",
     "merges another copy of the wiki into FILE page by page, with the kept versions as the common "
     "ancestor, after a backup; prints what came from where (--dry-run: prints it only)",
     RunMerge});

}  // namespace
}  // namespace brisko::cli
