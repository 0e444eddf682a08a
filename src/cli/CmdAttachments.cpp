#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Attachments.h"

namespace brisko::cli {
namespace {

namespace fs = std::filesystem;

// A refused attachment command in the current language; `file` names the file the limit refused.
[[noreturn]] void Refused(const EAttachmentRefused& refused, const std::string& title,
                          const std::string& file = {}) {
  switch (refused.kind()) {
    case TAttachmentRefusal::NameEmpty:
      throw std::runtime_error(Text(kAttachmentNameEmpty));
    case TAttachmentRefusal::NameInvalid:
      throw std::runtime_error(Text(kAttachmentNameInvalid, {refused.subject()}));
    case TAttachmentRefusal::NameTaken:
      throw std::runtime_error(Text(kAttachmentNameTaken, {title, refused.subject()}));
    case TAttachmentRefusal::TooLarge:
      throw std::runtime_error(Text(kAttachmentTooLarge, {file, refused.subject()}));
    case TAttachmentRefusal::NotFound:
      break;
  }
  throw std::runtime_error(Text(kNoAttachmentNamed, {title, refused.subject()}));
}

int RunAttach(const std::vector<std::string>& argv) {
  Args args(argv, {"name"}, {});
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  args.positional(2, "PATH");
  const std::vector<std::string> paths(args.positionals().begin() + 2, args.positionals().end());
  const auto name = args.value("name");
  if (name && paths.size() != 1) throw EUsage(Text(kNameNeedsOnePath));
  TWikiSession session;
  session.Open(file);
  const int index = FindPage(session, title);
  std::string current;
  try {
    // All the files or none.
    session.File().Transaction([&] {
      for (const std::string& path : paths) {
        current = path;
        if (!fs::is_regular_file(path)) throw std::runtime_error(Text(kCannotRead, {path}));
        session.Attachments().AttachFile(index, path, name.value_or(std::string()));
      }
    });
  } catch (const EAttachmentRefused& refused) {
    Refused(refused, title, current);
  }
  return 0;
}

int RunAttachments(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TWikiSession session;
  session.Open(file);
  const int index = FindPage(session, title);
  for (const TAttachment& attachment : session.Attachments().List(index))
    std::cout << attachment.Name << '\t' << attachment.Size << '\t' << attachment.Type << '\t'
              << attachment.Hash << '\n';
  return 0;
}

int RunDetach(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(3);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  const std::string& name = args.positional(2, "NAME");
  TWikiSession session;
  session.Open(file);
  try {
    session.Attachments().Delete(FindPage(session, title), name);
  } catch (const EAttachmentRefused& refused) {
    Refused(refused, title);
  }
  return 0;
}

// Writes `bytes` to a new file: an existing file, or a link in its place, is never written through.
void WriteNew(const fs::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wbx");
  if (!out) {
    if (errno == EEXIST) throw std::runtime_error(Text(kFileExists, {path.string()}));
    throw std::runtime_error(Text(kCannotWrite, {path.string()}));
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::error_code ignored;
    fs::remove(path, ignored);
    throw std::runtime_error(Text(kCannotWrite, {path.string()}));
  }
}

int RunExtract(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(4);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  const std::string& name = args.positional(2, "NAME");
  const std::string dest = args.positionals().size() > 3 ? args.positionals()[3] : std::string();
  TWikiSession session;
  session.Open(file);
  std::string bytes;
  try {
    bytes = session.Attachments().Content(FindPage(session, title), name);
  } catch (const EAttachmentRefused& refused) {
    Refused(refused, title);
  }
  if (dest.empty()) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (!std::cout) throw std::runtime_error(Text(kCannotWrite, {"-"}));
    return 0;
  }
  // Into a folder under the attachment's own name, which was checked to be one plain file name.
  WriteNew(fs::is_directory(dest) ? fs::path(dest) / name : fs::path(dest), bytes);
  return 0;
}

const Registrar kAttach({"attach", "FILE TITLE PATH... [--name NAME]",
                         "attaches files to a page (all or none); --name names a single file", RunAttach});
const Registrar kAttachments({"attachments", "FILE TITLE",
                              "lists a page's attachments: name, bytes, type, SHA-256 (tab-separated)",
                              RunAttachments});
const Registrar kDetach({"detach", "FILE TITLE NAME",
                         "deletes an attachment; its content stays in the wiki file, restorable", RunDetach});
const Registrar kExtract({"extract", "FILE TITLE NAME [DEST]",
                          "writes an attachment to DEST (a new file, or a folder to put it in) or to stdout",
                          RunExtract});

}  // namespace
}  // namespace brisko::cli
