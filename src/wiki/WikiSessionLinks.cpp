// The session's link commands: the index kept fresh, backlinks, and renames that keep links whole.
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "storage/Document.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"
#include "wiki/WikiSession.h"

namespace brisko {

// The index is built in full at the first call that needs it, which can read many pages. With no
// wiki open it is returned as it stands.
const TLinkIndex& TWikiSession::LinkIndex() {
  if (!FLinks.IsBuilt() && IsOpen()) FLinks.Build();
  return FLinks;
}

// Returns true without any work when no wiki is open, so a caller repeating it until true comes to
// an end.
bool TWikiSession::BuildLinkIndexSome(std::size_t pages) { return !IsOpen() || FLinks.BuildSome(pages); }

void TWikiSession::RefreshPageLinks(int index) { LinksOfPageChanged(index); }

void TWikiSession::LinksOfPageChanged(int index) {
  // An index not yet begun will read the page when it is built. One being built must be told,
  // since it may have passed this page already.
  if (!FLinks.IsBuilt() && !FLinks.IsBuilding()) return;
  TDocument& page = PageAt(index);
  FLinks.SetPage(page.Id(), page.Notation(), page.Content());
}

// An empty string leaves out that half, so the same method serves a title that only appears or
// only disappears.
void TWikiSession::LinksOfTitleChanged(const std::string& removed, const std::string& added) {
  if (!FLinks.IsBuilt() && !FLinks.IsBuilding()) return;
  if (!removed.empty()) FLinks.TitleRemoved(removed, FPages);
  if (!added.empty()) FLinks.TitleAdded(added, FPages);
}

void TWikiSession::LinksOfPageRemoved(std::int32_t id, const std::string& title) {
  if (!FLinks.IsBuilt() && !FLinks.IsBuilding()) return;
  FLinks.RemovePage(id);
  FLinks.TitleRemoved(title, FPages);
}

namespace {

// The list indexes of the pages with these ids, in list order.
std::vector<int> IndexesOf(const TDocumentList& pages, const std::vector<std::int32_t>& ids) {
  // Ids not in the list are dropped. For ids 7 and 3 and pages with ids 3, 5, 7 the result is 0
  // and 2, and the loop stops as soon as as many pages as ids are found.
  std::unordered_map<std::int32_t, bool> wanted;
  for (std::int32_t id : ids) wanted[id] = true;
  std::vector<int> indexes;
  for (std::size_t i = 0; i < pages.size() && indexes.size() < ids.size(); ++i)
    if (wanted.count(pages[i].Id())) indexes.push_back(static_cast<int>(i));
  return indexes;
}

}  // namespace

// The index only names the pages; the places are found by reading each page's text again. Line and
// Column count from 0, and Column and Length are in bytes.
std::vector<TBacklink> TWikiSession::Backlinks(const std::string& title) {
  std::vector<TBacklink> backlinks;
  const TLinkIndex& index = LinkIndex();
  TPageLinkReader reader;
  for (int i : IndexesOf(FPages, index.LinkingPages(title))) {
    TDocument& page = PageAt(i);
    const std::string& text = page.Content();
    std::size_t line = 0;
    std::size_t counted = 0;  // line breaks are counted up to here
    for (const TLinkSpan& span : reader.LinkSpansTo(page.Notation(), text, FLinkMap, title)) {
      // Only the stretch since the previous link is counted, so a long page is scanned once. This
      // needs the spans in ascending order of Begin.
      line +=
          static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                              text.begin() + static_cast<std::ptrdiff_t>(span.Begin), '\n'));
      counted = span.Begin;
      // The search starts one before the link, and a link at 0 is handled apart because the
      // unsigned subtraction would wrap. In "ab\ncd [x]" the link begins at 6, the break is at 2,
      // so the line begins at 3 and Column is 3.
      const std::size_t lineStart = text.rfind('\n', span.Begin == 0 ? 0 : span.Begin - 1);
      const std::size_t begin = (lineStart == std::string::npos || span.Begin == 0) ? 0 : lineStart + 1;
      std::size_t end = text.find('\n', span.Begin);
      if (end == std::string::npos) end = text.size();
      // Texts with Windows line ends would otherwise show the carriage return; the first test
      // keeps the index within this line.
      if (end > begin && text[end - 1] == '\r') --end;
      TBacklink link;
      link.PageId = page.Id();
      link.Title = page.Title();
      link.Line = static_cast<int>(line);
      link.LineText = text.substr(begin, end - begin);
      link.Column = span.Begin - begin;
      link.Length = span.End - span.Begin;
      backlinks.push_back(std::move(link));
    }
  }
  return backlinks;
}

// All pages come first, then the headings, both in list order. A page's own item has an empty
// caption and heading id.
std::vector<TSwitchItem> TWikiSession::SwitchItems() {
  const TLinkIndex& index = LinkIndex();
  std::vector<TSwitchItem> items;
  items.reserve(FPages.size() * 2);
  for (const auto& page : FPages) items.push_back({page->Id(), page->Title(), {}, {}});
  for (const auto& page : FPages)
    for (const TIndexedHeading& heading : index.Headings(page->Id()))
      items.push_back({page->Id(), page->Title(), heading.Caption, heading.Id});
  return items;
}

std::size_t TWikiSession::LinkingPageCount(const std::string& title) {
  return LinkIndex().LinkingPageCount(title);
}

namespace {

// Index is a position in the page list, so it holds only while the list is not reordered.
struct TRewrite {
  int Index;
  std::string Text;
};

}  // namespace

// Works out the new texts without changing a page. Read-only pages keep their links and are named
// in plan.ReadOnly. The renamed page can be among the results when it links to itself.
static std::vector<TRewrite> PlanRewrites(TWikiSession& session, const TDocumentList& pages,
                                          const TPageList& titles, int index, const std::string& newTitle,
                                          TLinkRewritePlan& plan) {
  std::vector<TRewrite> rewrites;
  const std::string oldTitle = pages[static_cast<std::size_t>(index)].Title();
  TPageLinkReader reader;
  for (int i : IndexesOf(pages, session.LinkIndex().LinkingPages(oldTitle))) {
    TDocument& page = pages[static_cast<std::size_t>(i)];
    std::optional<std::string> text =
        reader.RewriteLinks(page.Notation(), page.Content(), titles, oldTitle, newTitle);
    if (!text) continue;
    if (page.ReadOnly()) {
      plan.ReadOnly.push_back(page.Title());
      continue;
    }
    plan.Changed.push_back(page.Title());
    rewrites.push_back({i, std::move(*text)});
  }
  return rewrites;
}

TLinkRewritePlan TWikiSession::PlanLinkRewrite(int index, const std::string& title) {
  TLinkRewritePlan plan;
  // Called for its range check alone, since PlanRewrites indexes the list directly.
  PageAt(index);
  PlanRewrites(*this, FPages, FLinkMap, index, title, plan);
  return plan;
}

TLinkRewritePlan TWikiSession::ChangePageRewritingLinks(int index, const TPageChanges& changes) {
  if (!changes.Title) throw std::invalid_argument("ChangePageRewritingLinks needs a new title");
  TLinkRewritePlan plan;
  FFile.Transaction([&] {
    TPageChanges rest = changes;
    rest.Title.reset();
    // The other changes go first so that the rename works on the new text, notation and read-only
    // flag. In the reverse order, new content would overwrite links just rewritten in this page.
    ChangePage(index, rest);
    plan = RenamePageRewritingLinks(index, *changes.Title);
  });
  return plan;
}

TLinkRewritePlan TWikiSession::RenamePageRewritingLinks(int index, const std::string& title) {
  TPageCommands::CheckNewPageName(FPages, title);
  const std::string oldTitle = PageAt(index).Title();
  TLinkRewritePlan plan;
  std::vector<TRewrite> rewrites = PlanRewrites(*this, FPages, FLinkMap, index, title, plan);

  // Every record is written from a copy; the list takes the copies only once the whole
  // transaction has been committed, so a failure leaves list and file as they were.
  std::vector<std::pair<int, TDocument>> changed;
  bool renamedAmongRewrites = false;
  for (TRewrite& rewrite : rewrites) {
    TDocument copy = PageAt(rewrite.Index);
    copy.SetContent(rewrite.Text);
    // A page linking to itself gets text and title in one copy. With two copies, the second would
    // write back the old value of the other field.
    if (rewrite.Index == index) {
      copy.SetTitle(title);
      renamedAmongRewrites = true;
    }
    changed.emplace_back(rewrite.Index, std::move(copy));
  }
  if (!renamedAmongRewrites) {
    TDocument copy = PageAt(index);
    copy.SetTitle(title);
    changed.emplace_back(index, std::move(copy));
  }
  FFile.Transaction([&] {
    for (auto& entry : changed) entry.second.Update();
  });
  for (auto& entry : changed) PageAt(entry.first) = std::move(entry.second);

  // Reached only if the transaction did not throw, so a failed rename leaves the old title in the
  // map.
  FLinkMap.erase(oldTitle);
  FLinkMap.emplace(title, TPageLink::Encode(title));
  FSearcher.ChangePageName(PageAt(index).Id(), title);
  for (auto& entry : changed) LinksOfPageChanged(entry.first);
  LinksOfTitleChanged(oldTitle, title);
  // Observers are told last, when list, link map, search and link index all know the new title.
  if (FObserver)
    for (auto& entry : changed) FObserver->PageChanged(entry.first);
  return plan;
}

}  // namespace brisko
