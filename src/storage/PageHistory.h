#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/Notation.h"

namespace brisko {

class TWikiFile;

// Why a text was kept: replaced by a save, the last text of a deleted page, or an edit set aside
// when the text changed elsewhere was taken instead.
enum class TVersionKind { Replaced = 0, Deleted = 1, SetAside = 2 };

// One kept text of a page, without the text itself.
struct TPageVersion {
  std::int64_t Id = 0;  // stable: thinning removes versions but never renumbers them
  std::int32_t PageId = 0;
  std::string Title;
  TNotation Notation = TNotation::Text;
  std::string SavedAt;    // UTC "YYYY-MM-DD HH:MM:SS", when this text was written
  std::int64_t Size = 0;  // bytes
  TVersionKind Kind = TVersionKind::Replaced;
};

// A page that was deleted and whose last text is kept.
struct TDeletedPage {
  std::int32_t PageId = 0;
  std::int64_t VersionId = 0;  // the version holding its last text
  std::string Title;
  TNotation Notation = TNotation::Text;
  std::string DeletedAt;  // UTC
  std::int64_t Size = 0;
};

// A version as the thinning rule sees it: its id, its time in seconds since 1970 and its size.
struct TThinningEntry {
  std::int64_t Id = 0;
  std::int64_t Time = 0;
  std::int64_t Size = 0;
};

// Earlier texts of the pages, in the table `page_history` of the wiki file itself, so that a save
// and the text it replaces are kept in one transaction and a copied wiki takes its history along.
// The table is made by the first save that needs it; readers that know only the page tables never
// see it, and a text they change is kept as soon as this program replaces it.
//
// Thinning, run for a page whenever a version of it is kept:
// - every version of the last 24 hours stays;
// - from 24 hours to 7 days old, the newest version of each hour stays;
// - older, the newest version of each day (UTC) stays;
// - of what remains, versions are kept from the newest back while together they hold at most
//   kSizeFactor times the page's text size (at least kMinBudget bytes); the newest always stays.
// So a page's history holds at most kSizeFactor times its text, or kMinBudget, plus one version.
//
// A version is kept as its difference to the next newer version (see TextDelta.h) where that is
// much smaller, the newest as its difference to the text of the page's last save by this program,
// which `page_history_head` keeps for that; a version is kept in full at least every kChainLength
// versions. Each difference names the text it was made against and its hash, so a text changed
// elsewhere is never taken for it. A full text is a text value, a difference a blob, so versions
// kept by earlier builds, all full, read as they are. The head adds one copy of the page's text to
// the bound above.
class TPageHistory {
 public:
  explicit TPageHistory(TWikiFile& file) : FFile(file) {}

  static constexpr std::int64_t kSizeFactor = 16;
  static constexpr std::int64_t kMinBudget = 64 * 1024;
  static constexpr std::int64_t kChainLength = 32;

  // A version's text already at hand, so reading a page's versions one after the other rebuilds
  // each from the one before.
  struct TKnownText {
    std::int64_t Id = 0;
    const std::string& Text;
  };

  // Inside a save's transaction, before `contents` is written: keeps the stored text of the page
  // unless it equals `newText`. True when a version was kept.
  bool RecordReplaced(std::int32_t pageId, const std::string& newText);
  // Inside a delete's transaction, before the rows go: keeps the page's last text.
  bool RecordDeleted(std::int32_t pageId);
  // Keeps `text` as a version of the page (an edit set aside).
  void RecordText(std::int32_t pageId, const std::string& title, TNotation notation, const std::string& text,
                  TVersionKind kind);

  // The page's versions, oldest first.
  std::vector<TPageVersion> Versions(std::int32_t pageId);
  std::optional<TPageVersion> FindVersion(std::int64_t versionId);
  // Throws std::runtime_error when the version cannot be rebuilt as it was kept.
  std::optional<std::string> VersionText(std::int64_t versionId, const TKnownText* known = nullptr);
  // Deleted pages whose id no page has now, most recently deleted first.
  std::vector<TDeletedPage> DeletedPages();
  // Gives the versions of `fromPageId` to `toPageId` (a deleted page made again).
  void MoveVersions(std::int32_t fromPageId, std::int32_t toPageId);

  // The ids the rule above removes from `entries` (one page's versions) at time `now`, with the
  // page's text `currentSize` bytes long.
  static std::vector<std::int64_t> ThinOut(std::vector<TThinningEntry> entries, std::int64_t now,
                                           std::int64_t currentSize);
  // Applies the rule to the stored versions of a page.
  void Thin(std::int32_t pageId, std::int64_t currentSize);

 private:
  // Keeps `text` as the newest version of the page; `headText` is the text the page holds after it.
  void Keep(std::int32_t pageId, const std::string& title, TNotation notation, const std::string& text,
            const std::string& headText, const std::string& savedAt, TVersionKind kind);
  // How many differences lie right below the version `versionId`, up to kChainLength.
  std::int64_t ChainBelow(std::int32_t pageId, std::int64_t versionId);
  void EnsureTable();
  bool TableExists();

  TWikiFile& FFile;
};

}  // namespace brisko
