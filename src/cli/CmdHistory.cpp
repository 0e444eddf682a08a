#include <iostream>
#include <optional>
#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

const char* KindName(TVersionKind kind) {
  switch (kind) {
    case TVersionKind::Deleted:
      return "deleted";
    case TVersionKind::SetAside:
      return "set-aside";
    case TVersionKind::Replaced:
      break;
  }
  return "saved";
}

std::int64_t ParseVersion(const std::string& option, const std::string& value) {
  std::size_t used = 0;
  long long number = 0;
  try {
    number = std::stoll(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || value.empty() || number <= 0)
    throw EUsage(Text(kChoice, {option, "1, 2, 3 ...", value}));
  return number;
}

// The version must be one of this page's, so a mistyped number cannot reach another page's text.
void CheckVersionOf(TWikiSession& session, std::int64_t version, std::int32_t pageId,
                    const std::string& title) {
  const auto found = TPageHistory(session.File()).FindVersion(version);
  if (!found || found->PageId != pageId)
    throw std::runtime_error(Text(kNoVersion, {std::to_string(version), title}));
}

int RunHistory(const std::vector<std::string>& argv) {
  Args args(argv, {"show", "restore"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  const auto show = args.value("show");
  const auto restore = args.value("restore");
  if (show && restore) throw EUsage(Text(kExclusive, {"--show", "--restore"}));
  const std::int64_t showVersion = show ? ParseVersion("show", *show) : 0;
  const std::int64_t restoreVersion = restore ? ParseVersion("restore", *restore) : 0;

  TWikiSession session;
  session.Open(file);
  int index = session.IndexOfTitle(title);
  // Without such a page, a deleted page of that name answers.
  std::optional<TDeletedPage> deleted;
  if (index < 0) {
    for (TDeletedPage& page : session.History().DeletedPages())
      if (page.Title == title) {
        deleted = std::move(page);
        break;
      }
    if (!deleted) throw std::runtime_error(Text(kNoPageNamed, {title}));
  }
  const std::int32_t pageId =
      deleted ? deleted->PageId : session.Pages()[static_cast<std::size_t>(index)].Id();

  if (show) {
    CheckVersionOf(session, showVersion, pageId, title);
    std::cout << session.History().VersionText(showVersion);
    return 0;
  }
  if (restore) {
    CheckVersionOf(session, restoreVersion, pageId, title);
    if (deleted) {
      index = session.History().RestoreDeletedPage(pageId);
      if (restoreVersion == deleted->VersionId) return 0;
    }
    session.History().RestoreVersion(index, restoreVersion);
    return 0;
  }
  for (const TVersionInfo& info : session.History().VersionsOf(pageId))
    std::cout << info.Version.Id << '\t' << info.Version.SavedAt << '\t' << info.Version.Size << '\t'
              << info.LinesChanged << '\t' << KindName(info.Version.Kind) << '\n';
  return 0;
}

const Registrar kRegistrar(
    {"history", "FILE TITLE [--show N | --restore N]",
     "lists a page's kept versions (number, time UTC, bytes, lines changed, kind), prints "
     "one, or restores one; a deleted page is found by its old title",
     RunHistory});

}  // namespace
}  // namespace brisko::cli
