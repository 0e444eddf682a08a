#include "wiki/SessionHistory.h"

#include "storage/Attachments.h"
#include "storage/Document.h"
#include "storage/WikiFile.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"
#include "wiki/TextDiff.h"
#include "wiki/WikiSession.h"

namespace brisko {

TPageHistory TSessionHistory::Kept() const { return TPageHistory(FSession.FFile); }

std::vector<TDeletedPage> TSessionHistory::DeletedPages() const { return Kept().DeletedPages(); }

std::vector<TVersionInfo> TSessionHistory::Versions(int index) {
  return VersionsOf(FSession.PageAt(index).Id());
}

std::vector<TVersionInfo> TSessionHistory::VersionsOf(std::int32_t pageId) {
  std::vector<TVersionInfo> infos;
  for (TPageVersion& version : Kept().Versions(pageId)) infos.push_back({std::move(version), 0});
  // Newest first: an older version is kept as its difference to the next newer one.
  std::string newer;
  for (std::size_t i = infos.size(); i-- > 0;) {
    const TPageHistory::TKnownText known{i + 1 < infos.size() ? infos[i + 1].Version.Id : 0, newer};
    std::string text;
    try {
      text = Kept().VersionText(infos[i].Version.Id, &known).value_or(std::string());
    } catch (const std::runtime_error&) {
      // A damaged version is listed all the same; showing it says what is wrong.
    }
    if (i + 1 < infos.size()) infos[i + 1].LinesChanged = CountLineChanges(text, newer).Changed();
    newer = std::move(text);
  }
  if (!infos.empty()) infos.front().LinesChanged = CountLineChanges(std::string(), newer).Changed();
  return infos;
}

std::string TSessionHistory::VersionText(std::int64_t versionId) const {
  auto text = Kept().VersionText(versionId);
  if (!text) throw ERecordNotFoundException("Version not found. [" + std::to_string(versionId) + "]");
  return *text;
}

void TSessionHistory::RestoreVersion(int index, std::int64_t versionId) {
  const TWikiSession::TCommandCheck check(FSession);
  const auto version = Kept().FindVersion(versionId);
  if (!version || version->PageId != FSession.PageAt(index).Id())
    throw std::invalid_argument("Version " + std::to_string(versionId) + " is not a version of the page \"" +
                                FSession.PageAt(index).Title() + "\".");
  TPageChanges changes;
  changes.Content = VersionText(versionId);
  FSession.ChangePage(index, changes);
}

int TSessionHistory::RestoreDeletedPage(std::int32_t pageId, const std::string& title) {
  const TWikiSession::TCommandCheck check(FSession);
  FSession.FOutside.ReloadIfChanged();
  std::optional<TDeletedPage> deleted;
  for (TDeletedPage& page : Kept().DeletedPages())
    if (page.PageId == pageId) deleted = std::move(page);
  if (!deleted) throw ERecordNotFoundException("Deleted page not found. [" + std::to_string(pageId) + "]");
  const std::string name = title.empty() ? deleted->Title : title;
  TPageCommands::CheckNewPageName(FSession.FPages, name);
  auto page = std::make_unique<TDocument>(FSession.FFile);
  page->SetTitle(name);
  page->SetNotation(deleted->Notation);
  page->SetSortOrder(TPageCommands::SortOrderAfter(FSession.FPages, FSession.FCurrentIndex));
  page->SetContent(VersionText(deleted->VersionId));
  const std::string finalTitle = page->Title();
  int index = -1;
  try {
    // The page, its earlier texts and its attachments come back together or not at all.
    FSession.FFile.Transaction([&] {
      index =
          TPageCommands::InsertPage(FSession.FFile, FSession.FPages, FSession.FCurrentIndex, std::move(page));
      Kept().MoveVersions(pageId, FSession.FPages[static_cast<std::size_t>(index)].Id());
      TAttachments(FSession.FFile).MovePage(pageId, FSession.FPages[static_cast<std::size_t>(index)].Id());
    });
  } catch (...) {
    FSession.ReloadPages();
    throw;
  }
  FSession.FLinkMap.emplace(finalTitle, TPageLink::Encode(finalTitle));
  FSession.FCurrentIndex = index;
  FSession.FOutside.RememberBase();
  if (FSession.FObserver) FSession.FObserver->PageInserted(index);
  return index;
}

}  // namespace brisko
