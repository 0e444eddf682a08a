#include "wiki/SessionRecovery.h"

#include <ctime>

#include "storage/Document.h"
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

std::int64_t StoredTime(const TWikiFile& file, std::int32_t id) {
  TStatement select(file.Connection(),
                    "SELECT CAST(strftime('%s', updated_at) AS INTEGER) FROM contents WHERE id = :Id");
  select.Bind("Id", id);
  return select.Step() ? select.ColumnInt(0) : 0;
}

}  // namespace

void TSessionRecovery::Forget(std::int32_t pageId) {
  if (FJournal && !FSession.FPath.empty()) FJournal->Remove(FSession.FPath, pageId);
}

void TSessionRecovery::JournalCurrentText(const std::string& text) {
  TDocument* page = FSession.CurrentPage();
  if (!FJournal || !page) return;
  TRecovery recovery;
  recovery.Wiki = FSession.FPath;
  recovery.PageId = page->Id();
  recovery.Title = page->Title();
  const TOutsideChangeGuard& guard = FSession.FOutside;
  recovery.BaseHash = guard.FBaseId == page->Id() ? guard.FBaseHash : TextHash(page->Content());
  recovery.WrittenAt = static_cast<std::int64_t>(std::time(nullptr));
  recovery.Text = text;
  FJournal->Write(recovery);
}

std::vector<TPendingRecovery> TSessionRecovery::PendingRecoveries() {
  std::vector<TPendingRecovery> pending;
  if (!FJournal || !FSession.IsOpen()) return pending;
  for (TRecovery& recovery : FJournal->List(FSession.FPath)) {
    TPendingRecovery item;
    item.Index = FSession.FPages.IndexOfId(recovery.PageId);
    if (item.Index >= 0) {
      item.StoredText = StoredTextById(FSession.FFile, recovery.PageId).value_or(std::string());
      if (item.StoredText == recovery.Text) {
        FJournal->Remove(FSession.FPath, recovery.PageId);
        continue;
      }
      item.StoredChangedSince = TextHash(item.StoredText) != recovery.BaseHash &&
                                StoredTime(FSession.FFile, recovery.PageId) > recovery.WrittenAt;
    }
    item.Recovery = std::move(recovery);
    pending.push_back(std::move(item));
  }
  return pending;
}

}  // namespace brisko
