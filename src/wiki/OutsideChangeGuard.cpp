#include "wiki/OutsideChangeGuard.h"

#include "storage/Document.h"
#include "storage/PageHistory.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/TextDiff.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

std::optional<std::string> StoredTextById(const TWikiFile& file, std::int32_t id) {
  TStatement select(file.Connection(), "SELECT content FROM contents WHERE id = :Id");
  select.Bind("Id", id);
  if (!select.Step()) return std::nullopt;
  return select.ColumnText(0);
}

}  // namespace

void TOutsideChangeGuard::Watch() { FWatch.Reset(FSession.FFile.Connection()); }

void TOutsideChangeGuard::Clear() {
  FWatch.Clear();
  FBaseId = -1;
}

void TOutsideChangeGuard::RememberBase() {
  FBaseId = -1;
  TDocument* page = FSession.CurrentPage();
  if (!page || !FSession.IsOpen()) return;
  try {
    FBaseHash = TextHash(page->Content());
  } catch (const ERecordNotFoundException&) {
    // A page without its text row: showing it reports that; nothing to compare with.
    return;
  }
  FBaseDataVersion = TChangeWatch::DataVersion(FSession.FFile.Connection());
  FBaseTitle = page->Title();
  FBaseNotation = page->Notation();
  FBaseId = page->Id();
}

TOutsideChange TOutsideChangeGuard::CheckOutside() const {
  if (!FSession.IsOpen()) return TOutsideChange::None;
  return FWatch.Check(FSession.FFile.Connection());
}

void TOutsideChangeGuard::Refresh(bool editing) {
  const TWikiSession::TCommandCheck check(FSession);
  if (!FSession.IsOpen()) return;
  const TDocument* current = FSession.CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  const std::string currentTitle = current ? current->Title() : std::string();
  if (FWatch.Check(FSession.FFile.Connection()) == TOutsideChange::Replaced) {
    // The connection still reads the file that was replaced; the name leads to the new one.
    FSession.FFile.Open(FSession.FPath);
    FBaseDataVersion = -1;
  }
  FSession.FCurrentIndex = -1;
  FSession.LoadPages();
  FSession.FCurrentIndex = currentId < 0 ? -1 : FSession.FPages.IndexOfId(currentId);
  if (FSession.FCurrentIndex < 0 && !currentTitle.empty())
    FSession.FCurrentIndex = FSession.FPages.IndexOfTitle(currentTitle);
  FWatch.Reset(FSession.FFile.Connection());
  if (!editing) RememberBase();
  if (FSession.FObserver) FSession.FObserver->PagesReset();
}

bool TOutsideChangeGuard::ReloadIfChanged() {
  if (!FSession.IsOpen() || FSession.FFile.InTransaction()) return false;
  const TOutsideChange change = CheckOutside();
  if (change != TOutsideChange::Changed && change != TOutsideChange::Replaced) return false;
  Refresh(true);
  return true;
}

std::filesystem::path TOutsideChangeGuard::MovedTo() const {
  if (!FSession.IsOpen() || CheckOutside() != TOutsideChange::Missing) return {};
  return FWatch.CurrentName();
}

void TOutsideChangeGuard::FollowMove(const std::filesystem::path& path) {
  FSession.FFile.Open(path);
  FSession.FPath = path;
  // A new connection counts data versions anew: the stored text is compared from now on.
  FBaseDataVersion = -1;
  FWatch.Reset(FSession.FFile.Connection());
}

bool TOutsideChangeGuard::CurrentPageChangedOutside() {
  if (FBaseId < 0 || !FSession.IsOpen()) return false;
  const TDocument* page = FSession.CurrentPage();
  if (!page || page->Id() != FBaseId) return true;
  // Only others move the data version: unmoved, nothing can differ.
  if (FBaseDataVersion >= 0 && TChangeWatch::DataVersion(FSession.FFile.Connection()) == FBaseDataVersion &&
      CheckOutside() != TOutsideChange::Replaced)
    return false;
  const auto stored = StoredTextById(FSession.FFile, FBaseId);
  return !stored || TextHash(*stored) != FBaseHash;
}

std::string TOutsideChangeGuard::StoredText(int index) const {
  const std::int32_t id = FSession.PageAt(index).Id();
  auto text = StoredTextById(FSession.FFile, id);
  if (!text) throw ERecordNotFoundException("Cannot be found content. [" + std::to_string(id) + "]");
  return *text;
}

TSaveResult TOutsideChangeGuard::SaveContentChecked(const std::string& text, bool emptyingConfirmed) {
  const TWikiSession::TCommandCheck check(FSession);
  if (!FSession.CurrentPage()) return TSaveResult::NoPage;
  const TOutsideChange change = CheckOutside();
  if (change == TOutsideChange::Missing)
    throw std::runtime_error("The wiki file is gone: " + FSession.FPath.string());
  // Fresh records, so that the save does not write back a name or flag changed elsewhere.
  if (change != TOutsideChange::None) Refresh(true);
  if (CurrentPageChangedOutside()) return TSaveResult::ChangedOutside;
  return FSession.SaveContent(text, emptyingConfirmed);
}

TSaveResult TOutsideChangeGuard::KeepMine(const std::string& text, bool emptyingConfirmed) {
  const TWikiSession::TCommandCheck check(FSession);
  // The edited page may be gone from the list already, after a refresh.
  if (!FSession.CurrentPage() && FBaseId < 0) return TSaveResult::NoPage;
  const std::int32_t id = FBaseId;
  Refresh(true);
  if (!FSession.CurrentPage() || FSession.CurrentPage()->Id() != id) {
    // Deleted elsewhere: the page is made again with this text, under a free name.
    FSession.CreatePage(FreeTitle(FBaseTitle, false), FBaseNotation, text);
    return TSaveResult::Saved;
  }
  return FSession.SaveContent(text, emptyingConfirmed);
}

std::string TOutsideChangeGuard::TakeTheirs(const std::string& myText) {
  const TWikiSession::TCommandCheck check(FSession);
  if (FBaseId < 0) return {};
  const std::int32_t id = FBaseId;
  FSession.FFile.Transaction([&] {
    TPageHistory(FSession.FFile).RecordText(id, FBaseTitle, FBaseNotation, myText, TVersionKind::SetAside);
  });
  FSession.FRecovery.Forget(id);
  Refresh(false);
  TDocument* now = FSession.CurrentPage();
  return now ? now->Content() : std::string();
}

int TOutsideChangeGuard::KeepBoth(const std::string& myText) {
  const TWikiSession::TCommandCheck check(FSession);
  if (FBaseId < 0) throw std::logic_error("No edited page to keep a copy of.");
  const std::int32_t id = FBaseId;
  const TNotation notation = FBaseNotation;
  Refresh(false);
  // The journal lets the text go once the copy holds it, not before.
  const int index = FSession.CreatePage(FreeTitle(FBaseTitle, true), notation, myText);
  FSession.FRecovery.Forget(id);
  return index;
}

std::string TOutsideChangeGuard::FreeTitle(const std::string& title, bool numbered) const {
  if (!numbered && FSession.FPages.IndexOfTitle(title) < 0) return title;
  for (int n = 2;; ++n) {
    std::string copy = title + " (" + std::to_string(n) + ")";
    if (FSession.FPages.IndexOfTitle(copy) < 0) return copy;
  }
}

}  // namespace brisko
