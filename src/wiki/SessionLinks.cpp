#include "wiki/SessionLinks.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "storage/Document.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"
#include "wiki/WikiSession.h"

namespace brisko {

TSessionLinks::TSessionLinks(TWikiSession& session)
    : FSession(session), FIndex(session.FFile, session.FLinkMap) {}

const TLinkIndex& TSessionLinks::LinkIndex() {
  if (!FIndex.IsBuilt() && FSession.IsOpen()) FIndex.Build();
  return FIndex;
}

bool TSessionLinks::BuildLinkIndexSome(std::size_t pages, unsigned threads) {
  return !FSession.IsOpen() || FIndex.BuildSome(pages, threads);
}

void TSessionLinks::PageChanged(int index) {
  if (!FIndex.IsBuilt() && !FIndex.IsBuilding()) return;
  TDocument& page = FSession.PageAt(index);
  FIndex.SetPage(page.Id(), page.Notation(), page.Content());
}

void TSessionLinks::TitleChanged(const std::string& removed, const std::string& added) {
  if (!FIndex.IsBuilt() && !FIndex.IsBuilding()) return;
  if (!removed.empty()) FIndex.TitleRemoved(removed, FSession.FPages);
  if (!added.empty()) FIndex.TitleAdded(added, FSession.FPages);
}

void TSessionLinks::PageRemoved(std::int32_t id, const std::string& title) {
  if (!FIndex.IsBuilt() && !FIndex.IsBuilding()) return;
  FIndex.RemovePage(id);
  FIndex.TitleRemoved(title, FSession.FPages);
}

namespace {

// The list indexes of the pages with these ids, in list order.
std::vector<int> IndexesOf(const TDocumentList& pages, const std::vector<std::int32_t>& ids) {
  std::unordered_map<std::int32_t, bool> wanted;
  for (std::int32_t id : ids) wanted[id] = true;
  std::vector<int> indexes;
  for (std::size_t i = 0; i < pages.size() && indexes.size() < ids.size(); ++i)
    if (wanted.count(pages[i].Id())) indexes.push_back(static_cast<int>(i));
  return indexes;
}

}  // namespace

std::vector<TBacklink> TSessionLinks::Backlinks(const std::string& title) {
  std::vector<TBacklink> backlinks;
  const TLinkIndex& index = LinkIndex();
  TPageLinkReader reader;
  for (int i : IndexesOf(FSession.FPages, index.LinkingPages(title))) {
    TDocument& page = FSession.PageAt(i);
    const std::string& text = page.Content();
    std::size_t line = 0;
    std::size_t counted = 0;  // line breaks are counted up to here
    for (const TLinkSpan& span : reader.LinkSpansTo(page.Notation(), text, FSession.FLinkMap, title)) {
      line +=
          static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                              text.begin() + static_cast<std::ptrdiff_t>(span.Begin), '\n'));
      counted = span.Begin;
      const std::size_t lineStart = text.rfind('\n', span.Begin == 0 ? 0 : span.Begin - 1);
      const std::size_t begin = (lineStart == std::string::npos || span.Begin == 0) ? 0 : lineStart + 1;
      std::size_t end = text.find('\n', span.Begin);
      if (end == std::string::npos) end = text.size();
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

std::vector<TSwitchItem> TSessionLinks::SwitchItems() {
  const TLinkIndex& index = LinkIndex();
  std::vector<TSwitchItem> items;
  items.reserve(FSession.FPages.size() * 2);
  for (const auto& page : FSession.FPages) items.push_back({page->Id(), page->Title(), {}, {}});
  for (const auto& page : FSession.FPages)
    for (const TIndexedHeading& heading : index.Headings(page->Id()))
      items.push_back({page->Id(), page->Title(), heading.Caption, heading.Id});
  return items;
}

std::size_t TSessionLinks::LinkingPageCount(const std::string& title) {
  return LinkIndex().LinkingPageCount(title);
}

namespace {

struct TRewrite {
  int Index;
  std::string Text;
};

}  // namespace

static std::vector<TRewrite> PlanRewrites(TSessionLinks& links, const TDocumentList& pages,
                                          const TPageList& titles, int index, const std::string& newTitle,
                                          TLinkRewritePlan& plan) {
  std::vector<TRewrite> rewrites;
  const std::string oldTitle = pages[static_cast<std::size_t>(index)].Title();
  TPageLinkReader reader;
  for (int i : IndexesOf(pages, links.LinkIndex().LinkingPages(oldTitle))) {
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

TLinkRewritePlan TSessionLinks::PlanLinkRewrite(int index, const std::string& title) {
  TLinkRewritePlan plan;
  FSession.PageAt(index);
  PlanRewrites(*this, FSession.FPages, FSession.FLinkMap, index, title, plan);
  return plan;
}

TLinkRewritePlan TSessionLinks::ChangePageRewritingLinks(int index, const TPageChanges& changes) {
  if (!changes.Title) throw std::invalid_argument("ChangePageRewritingLinks needs a new title");
  TLinkRewritePlan plan;
  FSession.FFile.Transaction([&] {
    TPageChanges rest = changes;
    rest.Title.reset();
    FSession.ChangePage(index, rest);
    plan = RenamePageRewritingLinks(index, *changes.Title);
  });
  return plan;
}

TLinkRewritePlan TSessionLinks::RenamePageRewritingLinks(int index, const std::string& title) {
  TPageCommands::CheckNewPageName(FSession.FPages, title);
  const std::string oldTitle = FSession.PageAt(index).Title();
  TLinkRewritePlan plan;
  std::vector<TRewrite> rewrites =
      PlanRewrites(*this, FSession.FPages, FSession.FLinkMap, index, title, plan);

  // Every record is written from a copy; the list takes the copies only once the whole
  // transaction has been committed, so a failure leaves list and file as they were.
  std::vector<std::pair<int, TDocument>> changed;
  bool renamedAmongRewrites = false;
  for (TRewrite& rewrite : rewrites) {
    TDocument copy = FSession.PageAt(rewrite.Index);
    copy.SetContent(rewrite.Text);
    if (rewrite.Index == index) {
      copy.SetTitle(title);
      renamedAmongRewrites = true;
    }
    changed.emplace_back(rewrite.Index, std::move(copy));
  }
  if (!renamedAmongRewrites) {
    TDocument copy = FSession.PageAt(index);
    copy.SetTitle(title);
    changed.emplace_back(index, std::move(copy));
  }
  FSession.FFile.Transaction([&] {
    for (auto& entry : changed) entry.second.Update();
  });
  for (auto& entry : changed) FSession.PageAt(entry.first) = std::move(entry.second);

  FSession.FLinkMap.erase(oldTitle);
  FSession.FLinkMap.emplace(title, TPageLink::Encode(title));
  FSession.FSearcher.ChangePageName(FSession.PageAt(index).Id(), title);
  for (auto& entry : changed) PageChanged(entry.first);
  TitleChanged(oldTitle, title);
  if (FSession.FObserver)
    for (auto& entry : changed) FSession.FObserver->PageChanged(entry.first);
  return plan;
}

}  // namespace brisko
