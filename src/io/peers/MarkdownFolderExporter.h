#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/IoProgress.h"

namespace brisko {

class TWikiSession;

struct TMarkdownFolderResult {
  std::size_t Pages = 0;
  std::size_t Attachments = 0;
  bool Cancelled = false;
  std::optional<std::string> Error;
  std::string Message() const;
};

// Writes pages as a folder of ".md" notes a Markdown vault reads: a title's prefixes become
// folders ("Projects/Brisko" gives "Projects/Brisko.md"), attachments the text refers to lie beside
// their note and the others in the note's folder "Brisko files", and page links become "[[path|shown]]".
// Markdown-style text is written as it is apart from its page links; PukiWiki-style text keeps its syntax
// with its page links rewritten; plain text goes into a code block.
class TMarkdownFolderExporter {
 public:
  explicit TMarkdownFolderExporter(TWikiSession& session) : FSession(session) {}

  // The note path below the folder, without ".md", of each title: every part of the title made a
  // safe file name, parts that would name the same note (in any letter case) told apart by " (2)".
  static std::map<std::string, std::string> NotePaths(const std::vector<std::string>& titles);

  // Writes the pages titled `titles` (every page when empty) into the existing folder
  // `destination`, never outside it.
  TMarkdownFolderResult Export(const std::filesystem::path& destination,
                               const std::vector<std::string>& titles, const TIoProgress& progress = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
