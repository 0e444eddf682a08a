#include "wiki/LinkIndex.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "storage/Document.h"
#include "storage/DocumentList.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko {

namespace {

// Fewer pages than this per thread are not worth a thread.
constexpr std::size_t kMinSlice = 16;

void EraseValue(std::vector<std::int32_t>& values, std::int32_t value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it == values.end()) return;
  *it = values.back();
  values.pop_back();
}

unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::uint32_t Offset(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("link index too large");
  return static_cast<std::uint32_t>(size);
}

}  // namespace

// A title as a parse thread saw it: its id when it was interned already, else its text.
struct TTitleRef {
  TTitleTable::TId Id = TTitleTable::kNone;
  std::string Name;
};

struct TLinkIndex::TParsedPage {
  std::int32_t Id = 0;
  std::vector<TTitleRef> Links;
  std::vector<TTitleRef> Candidates;
  std::vector<THeaderItem> Headings;
};

// Pages as a parse thread packs them, laid out as the index keeps them; a title the table lacks is
// kNone in the ids and its name goes in Names, in the order met.
struct TLinkIndex::TParsedBlock {
  std::vector<std::int32_t> Ids;
  std::vector<TTitleTable::TId> Links;
  std::vector<std::uint32_t> LinkEnds;
  std::vector<TTitleTable::TId> Candidates;
  std::vector<std::uint32_t> CandidateEnds;
  std::string Names;
  std::vector<std::uint32_t> NameEnds;
  std::vector<THeadingSlot> Headings;
  std::vector<std::uint32_t> HeadingEnds;
  std::string HeadingText;
};

namespace {

// Keeps the first of each name, in order.
class TUniqueRefs {
 public:
  TUniqueRefs(const TTitleTable& table, std::vector<TTitleRef>& refs) : FTable(table), FRefs(refs) {}
  void Add(const std::string& name) {
    if (!Insert(name)) return;
    const TTitleTable::TId id = FTable.Find(name);
    FRefs.push_back({id, id == TTitleTable::kNone ? name : std::string()});
  }

 private:
  // A page names few titles: a set only pays off for long pages.
  static constexpr std::size_t kListed = 32;
  bool Insert(std::string_view name) {
    if (FSeen.size() < kListed) {
      if (std::find(FSeen.begin(), FSeen.end(), name) != FSeen.end()) return false;
      FSeen.push_back(name);
      if (FSeen.size() == kListed) FSet.insert(FSeen.begin(), FSeen.end());
      return true;
    }
    return FSet.insert(name).second;
  }

  const TTitleTable& FTable;
  std::vector<TTitleRef>& FRefs;
  // Views of the caller's strings, which outlive this.
  std::vector<std::string_view> FSeen;
  std::unordered_set<std::string_view> FSet;
};

}  // namespace

TLinkIndex::TLinkIndex(TWikiFile& file, const TPageList& titles) : FFile(file), FTitles(titles) {}

std::vector<std::int32_t>* TLinkIndex::TReverse::Own(TTitleId title) {
  auto it = Changed.find(title);
  if (it != Changed.end()) return &it->second;
  const TSpan<std::int32_t> built = Of(title);
  return &Changed.emplace(title, std::vector<std::int32_t>(built.begin(), built.end())).first->second;
}

TLinkIndex::TSpan<std::int32_t> TLinkIndex::TReverse::Of(TTitleId title) const {
  auto it = Changed.find(title);
  if (it != Changed.end()) return {it->second.data(), it->second.data() + it->second.size()};
  if (title >= Ends.size()) return {};
  const std::uint32_t begin = title == 0 ? 0 : Ends[title - 1];
  return {Pages.data() + begin, Pages.data() + Ends[title]};
}

void TLinkIndex::TReverse::Clear() {
  Ends = {};
  Pages = {};
  Changed = {};
}

void TLinkIndex::Clear() {
  FBuilt = false;
  FBuilding = false;
  FBuildAfter = std::numeric_limits<std::int64_t>::min();
  FHelperReaders.clear();
  FThreads.reset();
  FTitleTable.Clear();
  FIds = {};
  FLinkEnds = {};
  FLinks = {};
  FCandidateEnds = {};
  FCandidates = {};
  FHeadingEnds = {};
  FHeadings = {};
  FHeadingText = {};
  FChanged = {};
  FLinkedFrom.Clear();
  FNamedFrom.Clear();
}

void TLinkIndex::Build(unsigned threads) {
  while (!BuildSome(std::numeric_limits<std::int32_t>::max(), threads)) {
  }
}

bool TLinkIndex::BuildSome(std::size_t count, unsigned threads) {
  if (FBuilt) return true;
  if (threads == 0) threads = UsableCores();
  const bool starting = !FBuilding;
  if (starting) {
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
  bool exhausted = false;
  auto fill = [&](TChunk& chunk) {
    chunk.Ids.clear();
    chunk.Notations.clear();
    chunk.Texts.clear();
    while (!exhausted && chunk.Ids.size() < FChunkPages) {
      if (!query.Step()) {
        exhausted = true;
        break;
      }
      chunk.Ids.push_back(static_cast<std::int32_t>(query.ColumnInt(idColumn)));
      chunk.Notations.push_back(NotationFromOrdinal(query.ColumnInt(notationColumn)));
      chunk.Texts.push_back(query.ColumnText(contentColumn));
      ++read;
    }
  };
  TChunk current, next;
  // The wiki's titles are interned first, so that the parse threads find nearly every link's id.
  auto internTitles = [&] {
    for (const auto& [title, name] : FTitles) FTitleTable.Intern(title);
  };
  if (!starting) {
    fill(current);
  } else if (threads > 1) {
    Alongside(
        2, [&] { fill(current); }, internTitles);
  } else {
    internTitles();
    fill(current);
  }
  // The table stays as it is while threads read it: titles new to it are kept apart until the step ends.
  TTitleTable fresh;
  const TTitleId base = Offset(FTitleTable.Size());
  std::vector<TParsedBlock> previous;
  auto appendPrevious = [&] {
    for (const TParsedBlock& block : previous) Append(block, fresh, base);
    std::vector<TParsedBlock>().swap(previous);
  };
  // The next pages are read, and the last ones added, while the threads parse these.
  while (!current.Ids.empty()) {
    std::vector<TParsedBlock> parsed = ReadPages(current, threads, [&] {
      fill(next);
      appendPrevious();
    });
    previous = std::move(parsed);
    std::swap(current, next);
  }
  appendPrevious();
  for (TTitleId id = 0; id < fresh.Size(); ++id) FTitleTable.Intern(fresh.Name(id));
  if (read < count) {
    const bool helped = FThreads != nullptr;
    FHelperReaders.clear();
    FThreads.reset();
    Finish();
    // The helpers' heaps hold what their parses freed; the system gets it back.
    if (helped) malloc_trim(0);
    FBuilding = false;
    FBuilt = true;
  }
  return FBuilt;
}

void TLinkIndex::EnsureThreads(std::size_t helpers) {
  if (FThreads && FThreads->Helpers() >= helpers) return;
  FThreads.reset();
  FThreads = std::make_unique<TParseThreads>(static_cast<unsigned>(helpers));
  FHelperReaders.clear();
  for (std::size_t k = 0; k < FThreads->Helpers(); ++k)
    FHelperReaders.push_back(std::make_unique<TPageLinkReader>());
}

void TLinkIndex::Alongside(unsigned threads, const std::function<void()>& first,
                           const std::function<void()>& second) {
  EnsureThreads(threads - 1);
  if (FThreads->Helpers() == 0) {
    first();
    second();
    return;
  }
  std::exception_ptr errors[2];
  FThreads->Run(2, [&](std::size_t k) {
    try {
      (k == 0 ? first : second)();
    } catch (...) {
      errors[k] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

TLinkIndex::TParsedPage TLinkIndex::ParseOne(TPageLinkReader& reader, std::int32_t id, TNotation notation,
                                             const std::string& text) const {
  TParsedPage page;
  page.Id = id;
  std::vector<TLinkSpan> spans;
  const std::vector<std::string> links = reader.Links(notation, text, FTitles, page.Headings, spans);
  TUniqueRefs linked(FTitleTable, page.Links);
  for (const std::string& title : links) linked.Add(title);
  TUniqueRefs named(FTitleTable, page.Candidates);
  for (const TLinkSpan& span : spans) {
    named.Add(span.Whole);
    if (span.HasSeparator) named.Add(span.Target);
  }
  return page;
}

std::vector<TLinkIndex::TParsedBlock> TLinkIndex::ReadPages(const TChunk& chunk, unsigned threads,
                                                            const std::function<void()>& alongside) {
  const std::size_t n = chunk.Ids.size();
  const std::size_t slices = std::max<std::size_t>(1, std::min<std::size_t>(threads, n / kMinSlice));
  if (slices > 1) EnsureThreads(slices - 1);
  const std::size_t used = slices == 1 ? 1 : std::min(slices, FThreads->Helpers() + 1);
  // Pages vary in length, so threads claim small blocks; each packs its own, so that what a parse
  // allocated is freed on its thread.
  const std::size_t size = used == 1 ? std::max<std::size_t>(1, n) : std::max(kMinSlice, n / (used * 8));
  const std::size_t blocks = (n + size - 1) / size;
  std::vector<TParsedBlock> parsed(blocks);
  auto parse = [&](TPageLinkReader& reader, std::size_t b) {
    for (std::size_t i = b * size; i < std::min(n, (b + 1) * size); ++i)
      Pack(ParseOne(reader, chunk.Ids[i], chunk.Notations[i], chunk.Texts[i]), parsed[b]);
  };
  if (used == 1) {
    for (std::size_t b = 0; b < blocks; ++b) parse(FReader, b);
    alongside();
    return parsed;
  }
  // Threads only read the titles, the table and the pages of the blocks they claim, while this one
  // reads on and adds the last pages, and then claims blocks too.
  std::atomic<std::size_t> claimed{0};
  std::vector<std::exception_ptr> errors(used);
  FThreads->Run(used, [&](std::size_t k) {
    try {
      if (k == 0) alongside();
      TPageLinkReader& reader = k == 0 ? FReader : *FHelperReaders[k - 1];
      for (std::size_t b = claimed++; b < blocks; b = claimed++) parse(reader, b);
    } catch (...) {
      errors[k] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return parsed;
}

void TLinkIndex::Pack(const TParsedPage& page, TParsedBlock& block) {
  block.Ids.push_back(page.Id);
  auto put = [&](const std::vector<TTitleRef>& refs, std::vector<TTitleId>& titles,
                 std::vector<std::uint32_t>& ends) {
    for (const TTitleRef& ref : refs) {
      titles.push_back(ref.Id);
      if (ref.Id != TTitleTable::kNone) continue;
      block.Names += ref.Name;
      block.NameEnds.push_back(Offset(block.Names.size()));
    }
    ends.push_back(Offset(titles.size()));
  };
  put(page.Links, block.Links, block.LinkEnds);
  put(page.Candidates, block.Candidates, block.CandidateEnds);
  for (const THeaderItem& item : page.Headings) {
    THeadingSlot slot;
    slot.Text = Offset(block.HeadingText.size());
    slot.CaptionSize = Offset(item.Caption.size());
    slot.IdSize = Offset(item.Id.size());
    slot.Level = item.Level;
    block.HeadingText += item.Caption;
    block.HeadingText += item.Id;
    Offset(block.HeadingText.size());
    block.Headings.push_back(slot);
  }
  block.HeadingEnds.push_back(Offset(block.Headings.size()));
}

void TLinkIndex::Append(const TParsedBlock& block, TTitleTable& fresh, TTitleId base) {
  // Titles new to the table come in the order the block met them.
  std::size_t name = 0;
  auto intern = [&](TTitleId id) {
    if (id != TTitleTable::kNone) return id;
    const std::uint32_t begin = name == 0 ? 0 : block.NameEnds[name - 1];
    const std::uint32_t end = block.NameEnds[name++];
    return base + fresh.Intern(std::string_view(block.Names).substr(begin, end - begin));
  };
  const std::uint32_t textBase = Offset(FHeadingText.size());
  FHeadingText += block.HeadingText;
  Offset(FHeadingText.size());
  const std::uint32_t headingBase = Offset(FHeadings.size());
  for (THeadingSlot slot : block.Headings) {
    slot.Text += textBase;
    FHeadings.push_back(slot);
  }
  for (std::size_t i = 0; i < block.Ids.size(); ++i) {
    FIds.push_back(block.Ids[i]);
    for (std::uint32_t j = i == 0 ? 0 : block.LinkEnds[i - 1]; j < block.LinkEnds[i]; ++j)
      FLinks.push_back(intern(block.Links[j]));
    FLinkEnds.push_back(Offset(FLinks.size()));
    for (std::uint32_t j = i == 0 ? 0 : block.CandidateEnds[i - 1]; j < block.CandidateEnds[i]; ++j)
      FCandidates.push_back(intern(block.Candidates[j]));
    FCandidateEnds.push_back(Offset(FCandidates.size()));
    FHeadingEnds.push_back(Offset(headingBase + std::size_t{block.HeadingEnds[i]}));
  }
  if (!block.Ids.empty()) FBuildAfter = block.Ids.back();
}

TLinkIndex::TPage TLinkIndex::Parsed(TParsedPage& parsed) {
  TPage page;
  auto intern = [&](const TTitleRef& ref) {
    return ref.Id != TTitleTable::kNone ? ref.Id : FTitleTable.Intern(ref.Name);
  };
  for (const TTitleRef& ref : parsed.Links) page.Links.push_back(intern(ref));
  for (const TTitleRef& ref : parsed.Candidates) page.Candidates.push_back(intern(ref));
  for (THeaderItem& item : parsed.Headings)
    page.Headings.push_back({std::move(item.Caption), std::move(item.Id), item.Level});
  return page;
}

void TLinkIndex::Finish() {
  // Each title's pages in id order: the built pages first, then those with an entry of their own.
  std::vector<std::int32_t> own;
  own.reserve(FChanged.size());
  for (const auto& [id, page] : FChanged)
    if (!page.Removed) own.push_back(id);
  std::sort(own.begin(), own.end());
  for (TReverse* reverse : {&FLinkedFrom, &FNamedFrom}) {
    const bool links = reverse == &FLinkedFrom;
    const std::vector<std::uint32_t>& ends = links ? FLinkEnds : FCandidateEnds;
    const std::vector<TTitleId>& titles = links ? FLinks : FCandidates;
    std::vector<std::uint32_t> counts(FTitleTable.Size() + 1, 0);
    auto each = [&](auto&& visit) {
      for (std::size_t i = 0; i < FIds.size(); ++i) {
        if (!FChanged.empty() && FChanged.count(FIds[i])) continue;
        for (std::uint32_t j = i == 0 ? 0 : ends[i - 1]; j < ends[i]; ++j) visit(titles[j], FIds[i]);
      }
      for (std::int32_t id : own) {
        const TPage& page = FChanged.at(id);
        for (TTitleId title : links ? page.Links : page.Candidates) visit(title, id);
      }
    };
    each([&](TTitleId title, std::int32_t) { ++counts[title + 1]; });
    for (std::size_t t = 1; t < counts.size(); ++t) counts[t] += counts[t - 1];
    reverse->Pages.assign(counts.back(), 0);
    std::vector<std::uint32_t> next(counts.begin(), counts.end() - 1);
    each([&](TTitleId title, std::int32_t id) { reverse->Pages[next[title]++] = id; });
    reverse->Ends.assign(counts.begin() + 1, counts.end());
    reverse->Changed.clear();
  }
}

TLinkIndex::TView TLinkIndex::View(std::int32_t id) const {
  TView view;
  auto own = FChanged.find(id);
  if (own != FChanged.end()) {
    if (own->second.Removed) return view;
    const TPage& page = own->second;
    view.Found = true;
    view.Own = &page;
    view.Links = {page.Links.data(), page.Links.data() + page.Links.size()};
    view.Candidates = {page.Candidates.data(), page.Candidates.data() + page.Candidates.size()};
    return view;
  }
  auto it = std::lower_bound(FIds.begin(), FIds.end(), id);
  if (it == FIds.end() || *it != id) return view;
  const std::size_t i = static_cast<std::size_t>(it - FIds.begin());
  view.Found = true;
  view.Slot = i;
  view.Links = {FLinks.data() + (i == 0 ? 0 : FLinkEnds[i - 1]), FLinks.data() + FLinkEnds[i]};
  view.Candidates = {FCandidates.data() + (i == 0 ? 0 : FCandidateEnds[i - 1]),
                     FCandidates.data() + FCandidateEnds[i]};
  return view;
}

void TLinkIndex::Relink(std::int32_t id, const TView& before, const TPage* after) {
  // While building, the lists are made at the end from whatever the pages hold then.
  if (!FBuilt) return;
  if (before.Found) {
    for (TTitleId title : before.Links) EraseValue(*FLinkedFrom.Own(title), id);
    for (TTitleId title : before.Candidates) EraseValue(*FNamedFrom.Own(title), id);
  }
  if (after) {
    for (TTitleId title : after->Links) FLinkedFrom.Own(title)->push_back(id);
    for (TTitleId title : after->Candidates) FNamedFrom.Own(title)->push_back(id);
  }
}

void TLinkIndex::SetPage(std::int32_t id, TNotation notation, const std::string& text) {
  TParsedPage parsed = ParseOne(FReader, id, notation, text);
  TPage page = Parsed(parsed);
  Relink(id, View(id), &page);
  FChanged[id] = std::move(page);
}

void TLinkIndex::RemovePage(std::int32_t id) {
  const TView before = View(id);
  if (!before.Found) return;
  Relink(id, before, nullptr);
  TPage removed;
  removed.Removed = true;
  FChanged[id] = std::move(removed);
}

std::vector<std::int32_t> TLinkIndex::NamingPages(TTitleId title) const {
  std::vector<std::int32_t> ids;
  for (std::size_t i = 0; i < FIds.size(); ++i) {
    if (FChanged.count(FIds[i])) continue;
    const TTitleId* begin = FCandidates.data() + (i == 0 ? 0 : FCandidateEnds[i - 1]);
    const TTitleId* end = FCandidates.data() + FCandidateEnds[i];
    if (std::find(begin, end, title) != end) ids.push_back(FIds[i]);
  }
  for (const auto& [id, page] : FChanged)
    if (!page.Removed && std::count(page.Candidates.begin(), page.Candidates.end(), title)) ids.push_back(id);
  return ids;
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
  const TTitleId id = FTitleTable.Find(title);
  if (id == TTitleTable::kNone) return;
  if (!FBuilt) {
    Reread(NamingPages(id), pages);
    return;
  }
  const TSpan<std::int32_t> naming = FNamedFrom.Of(id);
  Reread(std::vector<std::int32_t>(naming.begin(), naming.end()), pages);
}

void TLinkIndex::TitleRemoved(const std::string& title, const TDocumentList& pages) {
  TitleAdded(title, pages);
}

std::vector<std::string> TLinkIndex::LinksFrom(std::int32_t id) const {
  std::vector<std::string> titles;
  for (TTitleId title : View(id).Links) titles.emplace_back(FTitleTable.Name(title));
  return titles;
}

std::vector<std::int32_t> TLinkIndex::LinkingPages(const std::string& title) const {
  const TTitleId id = FTitleTable.Find(title);
  if (id == TTitleTable::kNone) return {};
  const TSpan<std::int32_t> linking = FLinkedFrom.Of(id);
  return std::vector<std::int32_t>(linking.begin(), linking.end());
}

std::size_t TLinkIndex::LinkingPageCount(const std::string& title) const {
  const TTitleId id = FTitleTable.Find(title);
  return id == TTitleTable::kNone ? 0 : FLinkedFrom.Of(id).size();
}

std::vector<TIndexedHeading> TLinkIndex::Headings(std::int32_t id) const {
  const TView view = View(id);
  if (!view.Found) return {};
  if (view.Own) return view.Own->Headings;
  std::vector<TIndexedHeading> headings;
  const std::size_t i = view.Slot;
  for (std::uint32_t j = i == 0 ? 0 : FHeadingEnds[i - 1]; j < FHeadingEnds[i]; ++j) {
    const THeadingSlot& slot = FHeadings[j];
    headings.push_back({FHeadingText.substr(slot.Text, slot.CaptionSize),
                        FHeadingText.substr(slot.Text + slot.CaptionSize, slot.IdSize), slot.Level});
  }
  return headings;
}

std::size_t TLinkIndex::PageCount() const {
  std::size_t count = FIds.size();
  for (const auto& [id, page] : FChanged) {
    const bool built = std::binary_search(FIds.begin(), FIds.end(), id);
    if (built && page.Removed) --count;
    if (!built && !page.Removed) ++count;
  }
  return count;
}

}  // namespace brisko
