#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wiki/RecoveryJournal.h"

namespace brisko {

class TWikiSession;

// An unsaved text found in the journal whose page holds another text.
struct TPendingRecovery {
  TRecovery Recovery;
  int Index = -1;  // of its page in Pages(); -1 when the page is gone
  std::string StoredText;
  // The stored text was written after the recovery by someone else: both hold work.
  bool StoredChangedSince = false;
};

// The session's unsaved text in the recovery journal. The journal belongs to the caller; without
// one nothing is journaled.
class TSessionRecovery {
 public:
  explicit TSessionRecovery(TWikiSession& session) : FSession(session) {}
  TSessionRecovery(const TSessionRecovery&) = delete;
  TSessionRecovery& operator=(const TSessionRecovery&) = delete;

  void SetRecoveryJournal(const TRecoveryJournal* journal) { FJournal = journal; }
  // Writes `text`, the editor's unsaved text of the current page, to the journal.
  void JournalCurrentText(const std::string& text);
  // The recoveries of this wiki whose text differs from their page's stored text, for the window to
  // offer; those equal to it are removed.
  std::vector<TPendingRecovery> PendingRecoveries();
  // Removes an offered recovery's file, whichever process wrote it.
  void DiscardRecovery(const TRecovery& recovery);
  // The wiki's identity: its "WikiIdentity" setting, else its path.
  std::string Identity() const;

 private:
  friend class TWikiSession;
  friend class TOutsideChangeGuard;
  // Removes this process's files of the page.
  void Forget(std::int32_t pageId);
  // Identity, made and stored at the first write; a wiki that cannot be written keeps its path.
  std::string MakeIdentity();

  TWikiSession& FSession;
  const TRecoveryJournal* FJournal = nullptr;
};

}  // namespace brisko
