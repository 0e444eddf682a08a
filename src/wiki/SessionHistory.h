#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/PageHistory.h"

namespace brisko {

class TWikiSession;

// A kept version of a page with the number of lines it changed against the version before it.
struct TVersionInfo {
  TPageVersion Version;
  int LinesChanged = 0;
};

// The kept earlier texts of the session's pages, and pages made again from them.
class TSessionHistory {
 public:
  explicit TSessionHistory(TWikiSession& session) : FSession(session) {}
  TSessionHistory(const TSessionHistory&) = delete;
  TSessionHistory& operator=(const TSessionHistory&) = delete;

  // History of the page at `index`, oldest first.
  std::vector<TVersionInfo> Versions(int index);
  // History of a page by id, also of a deleted one.
  std::vector<TVersionInfo> VersionsOf(std::int32_t pageId);
  // The text of a kept version; ERecordNotFoundException when there is none.
  std::string VersionText(std::int64_t versionId) const;
  // Stores the version's text as the page's text, keeping the replaced one; the version must be
  // of that page (std::invalid_argument).
  void RestoreVersion(int index, std::int64_t versionId);
  std::vector<TDeletedPage> DeletedPages() const;
  // Makes a deleted page again after the current page, named `title` or else its old title, with
  // its last text and its history; it becomes current. Returns its index.
  int RestoreDeletedPage(std::int32_t pageId, const std::string& title = {});

 private:
  TPageHistory Kept() const;

  TWikiSession& FSession;
};

}  // namespace brisko
