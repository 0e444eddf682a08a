#include "wiki/LinkIndex.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "storage/Document.h"
#include "storage/DocumentList.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko {

namespace {

void EraseValue(std::vector<std::int32_t>& values, std::int32_t value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it == values.end()) return;
  *it = values.back();
  values.pop_back();
}

}  // namespace

TLinkIndex::TLinkIndex(TWikiFile& file, const TPageList& titles) : FFile(file), FTitles(titles) {}

void TLinkIndex::Clear() {
  FBuilt = false;
  FBuilding = false;
  FBuildAfter = std::numeric_limits<std::int64_t>::min();
  FPages.clear();
  FTitleIds.clear();
  FTitleNames.clear();
  FLinkedFrom.clear();
  FNamedFrom.clear();
}

void TLinkIndex::Build() {
  while (!BuildSome(std::numeric_limits<std::int32_t>::max())) {
  }
}

bool TLinkIndex::BuildSome(std::size_t count) {
  if (FBuilt) return true;
  if (!FBuilding) {
    Clear();
    FBuilding = true;
  }
  // A query of its own per step: no statement stays open between steps, whatever the file goes through.
  TStatement query(FFile.Connection(),
                   "SELECT d.id AS id, d.notation AS notation, c.content AS content FROM documents d "
                   "JOIN contents c ON c.id = d.id WHERE d.id > :After ORDER BY d.id LIMIT :Count;");
  query.Bind("After", FBuildAfter);
  query.Bind("Count", static_cast<std::int64_t>(
                          std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max())));
  const int idColumn = query.ColumnIndex("id");
  const int notationColumn = query.ColumnIndex("notation");
  const int contentColumn = query.ColumnIndex("content");
  std::size_t read = 0;
  while (query.Step()) {
    const std::int64_t id = query.ColumnInt(idColumn);
    SetPage(static_cast<std::int32_t>(id), NotationFromOrdinal(query.ColumnInt(notationColumn)),
            query.ColumnText(contentColumn));
    FBuildAfter = id;
    ++read;
  }
  if (read < count) {
    FBuilding = false;
    FBuilt = true;
  }
  return FBuilt;
}

TLinkIndex::TTitleId TLinkIndex::Intern(const std::string& title) {
  auto [it, added] = FTitleIds.emplace(title, static_cast<TTitleId>(FTitleNames.size()));
  if (added) {
    FTitleNames.push_back(title);
    FLinkedFrom.emplace_back();
    FNamedFrom.emplace_back();
  }
  return it->second;
}

const TLinkIndex::TTitleId* TLinkIndex::Find(const std::string& title) const {
  auto it = FTitleIds.find(title);
  return it == FTitleIds.end() ? nullptr : &it->second;
}

void TLinkIndex::Unlink(std::int32_t id, const TPage& page) {
  for (TTitleId title : page.Links) EraseValue(FLinkedFrom[title], id);
  for (TTitleId title : page.Candidates) EraseValue(FNamedFrom[title], id);
}

void TLinkIndex::SetPage(std::int32_t id, TNotation notation, const std::string& text) {
  TPage page;
  THeader headings;
  std::vector<std::string> links = FReader.Links(notation, text, FTitles, &headings);
  for (const std::string& title : links) {
    const TTitleId titleId = Intern(title);
    if (std::find(page.Links.begin(), page.Links.end(), titleId) == page.Links.end())
      page.Links.push_back(titleId);
  }
  for (const TLinkSpan& span : TPageLinkReader::Spans(notation, text)) {
    for (const std::string* name : {&span.Whole, span.HasSeparator ? &span.Target : nullptr}) {
      if (!name) continue;
      const TTitleId titleId = Intern(*name);
      if (std::find(page.Candidates.begin(), page.Candidates.end(), titleId) == page.Candidates.end())
        page.Candidates.push_back(titleId);
    }
  }
  for (const THeaderItem& item : headings.HeaderList())
    page.Headings.push_back({item.Caption, item.Id, item.Level});
  auto it = FPages.find(id);
  if (it != FPages.end()) Unlink(id, it->second);
  for (TTitleId title : page.Links) FLinkedFrom[title].push_back(id);
  for (TTitleId title : page.Candidates) FNamedFrom[title].push_back(id);
  FPages[id] = std::move(page);
}

void TLinkIndex::RemovePage(std::int32_t id) {
  auto it = FPages.find(id);
  if (it == FPages.end()) return;
  Unlink(id, it->second);
  FPages.erase(it);
}

void TLinkIndex::Reread(const std::vector<std::int32_t>& ids, const TDocumentList& pages) {
  if (ids.empty()) return;
  std::unordered_set<std::int32_t> wanted(ids.begin(), ids.end());
  for (const auto& page : pages) {
    if (!wanted.count(page->Id())) continue;
    SetPage(page->Id(), page->Notation(), page->Content());
  }
}

void TLinkIndex::TitleAdded(const std::string& title, const TDocumentList& pages) {
  if (const TTitleId* titleId = Find(title)) Reread(FNamedFrom[*titleId], pages);
}

void TLinkIndex::TitleRemoved(const std::string& title, const TDocumentList& pages) {
  if (const TTitleId* titleId = Find(title)) Reread(FNamedFrom[*titleId], pages);
}

std::vector<std::string> TLinkIndex::LinksFrom(std::int32_t id) const {
  std::vector<std::string> titles;
  auto it = FPages.find(id);
  if (it == FPages.end()) return titles;
  for (TTitleId title : it->second.Links) titles.push_back(FTitleNames[title]);
  return titles;
}

std::vector<std::int32_t> TLinkIndex::LinkingPages(const std::string& title) const {
  const TTitleId* titleId = Find(title);
  return titleId ? FLinkedFrom[*titleId] : std::vector<std::int32_t>{};
}

std::size_t TLinkIndex::LinkingPageCount(const std::string& title) const {
  const TTitleId* titleId = Find(title);
  return titleId ? FLinkedFrom[*titleId].size() : 0;
}

const std::vector<TIndexedHeading>& TLinkIndex::Headings(std::int32_t id) const {
  static const std::vector<TIndexedHeading> kNone;
  auto it = FPages.find(id);
  return it == FPages.end() ? kNone : it->second.Headings;
}

}  // namespace brisko
