// The session's side of recovery, history and changes made outside the program.
#include <ctime>

#include "storage/Document.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"
#include "wiki/TextDiff.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

// Reads the row in the file rather than the record in the page list. No value means that the row
// is gone, which is different from a row with an empty text.
std::optional<std::string> StoredTextById(const TWikiFile& file, std::int32_t id) {
  TStatement select(file.Connection(), "SELECT content FROM contents WHERE id = :Id");
  select.Bind("Id", id);
  if (!select.Step()) return std::nullopt;
  return select.ColumnText(0);
}

// Whole seconds since 1970, the unit JournalCurrentText takes from std::time, so the two can be
// compared. A missing row gives 0, which counts as older than the journal entry.
std::int64_t StoredTime(const TWikiFile& file, std::int32_t id) {
  TStatement select(file.Connection(),
                    "SELECT CAST(strftime('%s', updated_at) AS INTEGER) FROM contents WHERE id = :Id");
  select.Bind("Id", id);
  return select.Step() ? select.ColumnInt(0) : 0;
}

}  // namespace

// The base is the state of the page an edit starts from, and the checks for outside changes
// compare the file with it. FBaseId becomes -1 first and gets the real id last, so an early return
// or an exception halfway leaves no base instead of a mixed one.
void TWikiSession::RememberBase() {
  FBaseId = -1;
  TDocument* page = CurrentPage();
  if (!page || !IsOpen()) return;
  try {
    FBaseHash = TextHash(page->Content());
  } catch (const ERecordNotFoundException&) {
    // A page without its text row: showing it reports that; nothing to compare with.
    return;
  }
  FBaseDataVersion = TChangeWatch::DataVersion(FFile.Connection());
  FBaseTitle = page->Title();
  FBaseNotation = page->Notation();
  FBaseId = page->Id();
}

void TWikiSession::ForgetRecovery(std::int32_t pageId) {
  if (FJournal && !FPath.empty()) FJournal->Remove(FPath, pageId);
}

void TWikiSession::JournalCurrentText(const std::string& text) {
  TDocument* page = CurrentPage();
  if (!FJournal || !page) return;
  TRecovery recovery;
  recovery.Wiki = FPath;
  recovery.PageId = page->Id();
  recovery.Title = page->Title();
  // This must be the hash of the text the edit began from, because PendingRecoveries uses it to
  // tell whether the stored text has moved on. The page's present text stands in when the base
  // belongs to another page or there is none.
  recovery.BaseHash = FBaseId == page->Id() ? FBaseHash : TextHash(page->Content());
  recovery.WrittenAt = static_cast<std::int64_t>(std::time(nullptr));
  recovery.Text = text;
  FJournal->Write(recovery);
}

// An entry whose page has left the list is still returned, with a negative Index and no StoredText
// filled in, so its text can still be offered.
std::vector<TPendingRecovery> TWikiSession::PendingRecoveries() {
  std::vector<TPendingRecovery> pending;
  if (!FJournal || !IsOpen()) return pending;
  for (TRecovery& recovery : FJournal->List(FPath)) {
    TPendingRecovery item;
    item.Index = FPages.IndexOfId(recovery.PageId);
    if (item.Index >= 0) {
      item.StoredText = StoredTextById(FFile, recovery.PageId).value_or(std::string());
      // The journalled text is already what the file holds, so the entry is dropped and not
      // reported.
      if (item.StoredText == recovery.Text) {
        FJournal->Remove(FPath, recovery.PageId);
        continue;
      }
      // Both conditions must hold. For an entry written at second 1000, a differing text stored at
      // 1005 gives true; one stored at 1000 or 990 gives false, whatever its hash.
      item.StoredChangedSince = TextHash(item.StoredText) != recovery.BaseHash &&
                                StoredTime(FFile, recovery.PageId) > recovery.WrittenAt;
    }
    item.Recovery = std::move(recovery);
    pending.push_back(std::move(item));
  }
  return pending;
}

void TWikiSession::DiscardRecovery(std::int32_t pageId) { ForgetRecovery(pageId); }

std::vector<TVersionInfo> TWikiSession::Versions(int index) { return VersionsOf(PageAt(index).Id()); }

// Versions come oldest first. LinesChanged of each is the difference to the version before it,
// filled in by walking backwards from the newest.
std::vector<TVersionInfo> TWikiSession::VersionsOf(std::int32_t pageId) {
  std::vector<TVersionInfo> infos;
  for (TPageVersion& version : TPageHistory(FFile).Versions(pageId)) infos.push_back({std::move(version), 0});
  // Newest first: an older version is kept as its difference to the next newer one.
  std::string newer;
  // With three versions, the pass for 2 reads the newest text, the pass for 1 fills in the count
  // of 2, and the pass for 0 that of 1. The unsigned index is tested before it is decremented, so
  // an empty list ends at once.
  for (std::size_t i = infos.size(); i-- > 0;) {
    // Handing over the newer text just read saves rebuilding it for every older version. The
    // newest has no such neighbour and passes id 0 with an empty text.
    const TPageHistory::TKnownText known{i + 1 < infos.size() ? infos[i + 1].Version.Id : 0, newer};
    std::string text;
    try {
      text = TPageHistory(FFile).VersionText(infos[i].Version.Id, &known).value_or(std::string());
    } catch (const std::runtime_error&) {
      // A damaged version is listed all the same; showing it says what is wrong.
    }
    if (i + 1 < infos.size()) infos[i + 1].LinesChanged = CountLineChanges(text, newer).Changed();
    newer = std::move(text);
  }
  // The oldest version has nothing before it, so it is counted against an empty text.
  if (!infos.empty()) infos.front().LinesChanged = CountLineChanges(std::string(), newer).Changed();
  return infos;
}

std::string TWikiSession::VersionText(std::int64_t versionId) const {
  auto text = TPageHistory(FFile).VersionText(versionId);
  if (!text) throw ERecordNotFoundException("Version not found. [" + std::to_string(versionId) + "]");
  return *text;
}

// The version must belong to this page, or the text of another page would be written here. Only
// the content is changed; title, notation and flags stay as they are.
void TWikiSession::RestoreVersion(int index, std::int64_t versionId) {
  const auto version = TPageHistory(FFile).FindVersion(versionId);
  if (!version || version->PageId != PageAt(index).Id())
    throw std::invalid_argument("Version " + std::to_string(versionId) + " is not a version of the page \"" +
                                PageAt(index).Title() + "\".");
  TPageChanges changes;
  changes.Content = VersionText(versionId);
  ChangePage(index, changes);
}

// The page comes back as a new record after the current page, and its old versions are then moved
// to the new id. An empty `title` means the name it had when deleted.
int TWikiSession::RestoreDeletedPage(std::int32_t pageId, const std::string& title) {
  std::optional<TDeletedPage> deleted;
  for (TDeletedPage& page : TPageHistory(FFile).DeletedPages())
    if (page.PageId == pageId) deleted = std::move(page);
  if (!deleted) throw ERecordNotFoundException("Deleted page not found. [" + std::to_string(pageId) + "]");
  const std::string name = title.empty() ? deleted->Title : title;
  TPageCommands::CheckNewPageName(FPages, name);
  auto page = std::make_unique<TDocument>(FFile);
  page->SetTitle(name);
  page->SetNotation(deleted->Notation);
  page->SetSortOrder(TPageCommands::SortOrderAfter(FPages, FCurrentIndex));
  page->SetContent(VersionText(deleted->VersionId));
  // Taken now because `page` is given away to InsertPage below, while the link map still needs the
  // title.
  const std::string finalTitle = page->Title();
  int index = -1;
  try {
    // The page and its earlier texts come back together or not at all.
    FFile.Transaction([&] {
      index = TPageCommands::InsertPage(FFile, FPages, FCurrentIndex, std::move(page));
      TPageHistory(FFile).MoveVersions(pageId, FPages[static_cast<std::size_t>(index)].Id());
    });
  } catch (...) {
    // InsertPage may already have changed the list when a later step throws. The transaction
    // undoes the file only, so the list is read again from it.
    ReloadPages();
    throw;
  }
  FLinkMap.emplace(finalTitle, TPageLink::Encode(finalTitle));
  FCurrentIndex = index;
  RememberBase();
  if (FObserver) FObserver->PageInserted(index);
  return index;
}

TOutsideChange TWikiSession::CheckOutside() const {
  if (!IsOpen()) return TOutsideChange::None;
  return FWatch.Check(FFile.Connection());
}

// With `editing` the base is left alone, so that the text being edited can still be compared with
// what it started from. Without it the freshly read page becomes the new base.
void TWikiSession::Refresh(bool editing) {
  if (!IsOpen()) return;
  const TDocument* current = CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  const std::string currentTitle = current ? current->Title() : std::string();
  if (FWatch.Check(FFile.Connection()) == TOutsideChange::Replaced) {
    // The connection still reads the file that was replaced; the name leads to the new one.
    FFile.Open(FPath);
    // The remembered number came from the earlier connection. -1 turns off the shortcut in
    // CurrentPageChangedOutside, which then compares hashes.
    FBaseDataVersion = -1;
  }
  // The old index may point past the end of the new list, so there is no current page while it
  // loads.
  FCurrentIndex = -1;
  LoadPages();
  FCurrentIndex = currentId < 0 ? -1 : FPages.IndexOfId(currentId);
  // A page deleted and made again elsewhere has another id, so its title is the second way to find
  // it.
  if (FCurrentIndex < 0 && !currentTitle.empty()) FCurrentIndex = FPages.IndexOfTitle(currentTitle);
  FWatch.Reset(FFile.Connection());
  if (!editing) RememberBase();
  if (FObserver) FObserver->PagesReset();
}

// A change elsewhere in the file does not count: once the data version has moved, the hash of this
// page's text decides. A missing row, or another page having become current, counts as changed.
bool TWikiSession::CurrentPageChangedOutside() {
  if (FBaseId < 0 || !IsOpen()) return false;
  const TDocument* page = CurrentPage();
  if (!page || page->Id() != FBaseId) return true;
  // Only others move the data version: unmoved, nothing can differ.
  if (FBaseDataVersion >= 0 && TChangeWatch::DataVersion(FFile.Connection()) == FBaseDataVersion &&
      CheckOutside() != TOutsideChange::Replaced)
    return false;
  const auto stored = StoredTextById(FFile, FBaseId);
  return !stored || TextHash(*stored) != FBaseHash;
}

std::string TWikiSession::StoredText(int index) const {
  const std::int32_t id = PageAt(index).Id();
  auto text = StoredTextById(FFile, id);
  if (!text) throw ERecordNotFoundException("Cannot be found content. [" + std::to_string(id) + "]");
  return *text;
}

// The order matters: refresh first, keeping the base, then compare with that base, and save only
// when both agree. On ChangedOutside nothing is written, and the caller can go on with KeepMine,
// TakeTheirs or KeepBoth.
TSaveResult TWikiSession::SaveContentChecked(const std::string& text, bool emptyingConfirmed) {
  if (!CurrentPage()) return TSaveResult::NoPage;
  const TOutsideChange change = CheckOutside();
  if (change == TOutsideChange::Missing) throw std::runtime_error("The wiki file is gone: " + FPath.string());
  // Fresh records, so that the save does not write back a name or flag changed elsewhere.
  if (change != TOutsideChange::None) Refresh(true);
  if (CurrentPageChangedOutside()) return TSaveResult::ChangedOutside;
  return SaveContent(text, emptyingConfirmed);
}

// Saves over whatever the file now holds, without comparing hashes. The id is compared after the
// refresh because Refresh may have settled on a different page with the same title.
TSaveResult TWikiSession::KeepMine(const std::string& text, bool emptyingConfirmed) {
  // The edited page may be gone from the list already, after a refresh.
  if (!CurrentPage() && FBaseId < 0) return TSaveResult::NoPage;
  const std::int32_t id = FBaseId;
  Refresh(true);
  if (!CurrentPage() || CurrentPage()->Id() != id) {
    // Deleted elsewhere: the page is made again with this text, under a free name.
    CreatePage(FreeTitle(FBaseTitle, false), FBaseNotation, text);
    return TSaveResult::Saved;
  }
  return SaveContent(text, emptyingConfirmed);
}

std::string TWikiSession::TakeTheirs(const std::string& myText) {
  if (FBaseId < 0) return {};
  const std::int32_t id = FBaseId;
  // The caller's text is put into the history before anything else is dropped. If this throws, the
  // journal entry and the base are still there.
  FFile.Transaction(
      [&] { TPageHistory(FFile).RecordText(id, FBaseTitle, FBaseNotation, myText, TVersionKind::SetAside); });
  ForgetRecovery(id);
  Refresh(false);
  TDocument* now = CurrentPage();
  return now ? now->Content() : std::string();
}

int TWikiSession::KeepBoth(const std::string& myText) {
  if (FBaseId < 0) throw std::logic_error("No edited page to keep a copy of.");
  const std::int32_t id = FBaseId;
  const TNotation notation = FBaseNotation;
  // This refresh sets a new base, which is why id and notation were copied beforehand.
  Refresh(false);
  ForgetRecovery(id);
  return CreatePage(FreeTitle(FBaseTitle, true), notation, myText);
}

// With `numbered` the plain title is not considered even when free. "Notes" gives "Notes (2)", or
// "Notes (3)" if that is taken too.
std::string TWikiSession::FreeTitle(const std::string& title, bool numbered) const {
  if (!numbered && FPages.IndexOfTitle(title) < 0) return title;
  for (int n = 2;; ++n) {
    std::string copy = title + " (" + std::to_string(n) + ")";
    if (FPages.IndexOfTitle(copy) < 0) return copy;
  }
}

}  // namespace brisko
