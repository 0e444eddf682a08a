#include "wiki/SessionRecovery.h"

#include <ctime>
#include <random>

#include "storage/Document.h"
#include "storage/SchemaSettings.h"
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

// 128 random bits in hex.
std::string NewIdentity() {
  std::random_device random;
  static const char digits[] = "0123456789abcdef";
  std::string identity;
  for (int i = 0; i < 4; ++i) {
    const unsigned value = random();
    for (int shift = 28; shift >= 0; shift -= 4) identity += digits[(value >> shift) & 0xF];
  }
  return identity;
}

}  // namespace

std::string TSessionRecovery::Identity() const {
  std::string identity;
  if (FSession.IsOpen()) identity = TSchemaSettings(FSession.FFile).WikiIdentity();
  return identity.empty() ? TRecoveryJournal::PathIdentity(FSession.FPath) : identity;
}

std::string TSessionRecovery::MakeIdentity() {
  TSchemaSettings settings(FSession.FFile);
  if (std::string identity = settings.WikiIdentity(); !identity.empty()) return identity;
  try {
    // Read and written in one transaction: two processes making one at once agree on it.
    std::string identity;
    FSession.FFile.Transaction([&] {
      identity = settings.WikiIdentity();
      if (identity.empty()) {
        identity = NewIdentity();
        settings.SetWikiIdentity(identity);
      }
    });
    return identity;
  } catch (const std::exception&) {
    // Opened read-only, or busy: the path serves until a later write succeeds.
    return TRecoveryJournal::PathIdentity(FSession.FPath);
  }
}

void TSessionRecovery::Forget(std::int32_t pageId) {
  if (!FJournal || FSession.FPath.empty()) return;
  FJournal->Remove(TRecoveryJournal::PathIdentity(FSession.FPath), pageId);
  if (FSession.IsOpen()) FJournal->Remove(Identity(), pageId);
}

void TSessionRecovery::DiscardRecovery(const TRecovery& recovery) {
  if (FJournal) FJournal->Discard(recovery);
}

void TSessionRecovery::JournalCurrentText(const std::string& text) {
  TDocument* page = FSession.CurrentPage();
  if (!FJournal || !page) return;
  TRecovery recovery;
  recovery.Identity = MakeIdentity();
  recovery.Wiki = FSession.FPath;
  recovery.PageId = page->Id();
  recovery.Title = page->Title();
  recovery.Notation = page->Notation();
  const TOutsideChangeGuard& guard = FSession.FOutside;
  recovery.BaseHash = guard.FBaseId == page->Id() ? guard.FBaseHash : TextHash(page->Content());
  recovery.WrittenAt = static_cast<std::int64_t>(std::time(nullptr));
  recovery.Text = text;
  FJournal->Write(recovery);
}

std::vector<TPendingRecovery> TSessionRecovery::PendingRecoveries() {
  std::vector<TPendingRecovery> pending;
  if (!FJournal || !FSession.IsOpen()) return pending;
  std::vector<TRecovery> orphans = FJournal->Orphans(Identity());
  if (const std::string byPath = TRecoveryJournal::PathIdentity(FSession.FPath); byPath != Identity())
    for (TRecovery& recovery : FJournal->Orphans(byPath)) orphans.push_back(std::move(recovery));
  for (TRecovery& recovery : orphans) {
    TPendingRecovery item;
    item.Index = FSession.FPages.IndexOfId(recovery.PageId);
    if (item.Index >= 0) {
      item.StoredText = StoredTextById(FSession.FFile, recovery.PageId).value_or(std::string());
      if (item.StoredText == recovery.Text) {
        FJournal->Discard(recovery);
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
