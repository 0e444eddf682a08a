#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wiki/LinkIndex.h"
#include "wiki/QuickSwitcher.h"

namespace brisko {

class TWikiSession;
struct TPageChanges;

// A link to a page, with the line of the linking page it stands on.
struct TBacklink {
  std::int32_t PageId = -1;
  std::string Title;       // of the linking page
  int Line = 0;            // 0-based line of the link
  std::string LineText;    // that line, without its line break
  std::size_t Column = 0;  // byte offset of the link's "[[" in the line
  std::size_t Length = 0;  // bytes of the link, "[[" to "]]"
};

// What renaming a page with its links rewritten changes.
struct TLinkRewritePlan {
  std::vector<std::string> Changed;   // titles of the pages whose text changes (before the rename)
  std::vector<std::string> ReadOnly;  // read-only pages linking to it, left as they are
};

// The session's links between pages: the index kept fresh by every page command, backlinks, and
// renames that keep links whole.
class TSessionLinks {
 public:
  explicit TSessionLinks(TWikiSession& session);
  TSessionLinks(const TSessionLinks&) = delete;
  TSessionLinks& operator=(const TSessionLinks&) = delete;

  // The links between pages, read from the file the first time it is asked for and kept fresh
  // by every page command from then on.
  const TLinkIndex& LinkIndex();
  // Builds the link index up to `pages` more pages at a time (for a window, between its events), on
  // up to `threads` threads (0: as many as the process may run on); true once it is built, or when
  // no wiki is open.
  bool BuildLinkIndexSome(std::size_t pages, unsigned threads = 1);
  bool LinkIndexBuilt() const { return FIndex.IsBuilt(); }
  // Reads one page's links again (for writers that bypass the page commands, e.g. import).
  void RefreshPageLinks(int index) { PageChanged(index); }
  // The pages linking to `title` in list order, one entry per link, with its line.
  std::vector<TBacklink> Backlinks(const std::string& title);
  // How many pages link to `title` (the page itself included when it links to itself).
  std::size_t LinkingPageCount(const std::string& title);
  // What RenamePageRewritingLinks would change; the name is not checked.
  TLinkRewritePlan PlanLinkRewrite(int index, const std::string& title);
  // Every page, then the headings of every page (from the link index, which this builds), in list
  // order: what the quick switcher ranks.
  std::vector<TSwitchItem> SwitchItems();
  // Renames the page and points every link to it at the new title, in one transaction; read-only
  // pages keep their text. Returns what changed.
  TLinkRewritePlan RenamePageRewritingLinks(int index, const std::string& title);
  // Applies `changes` and renames the page to their title with every link rewritten, all in one
  // transaction; `changes.Title` must be set.
  TLinkRewritePlan ChangePageRewritingLinks(int index, const TPageChanges& changes);

 private:
  friend class TWikiSession;
  // The page commands' side; nothing while the index is not built.
  void PageChanged(int index);
  void TitleChanged(const std::string& removed, const std::string& added);
  void PageRemoved(std::int32_t id, const std::string& title);
  void Clear() { FIndex.Clear(); }

  TWikiSession& FSession;
  TLinkIndex FIndex;
};

}  // namespace brisko
