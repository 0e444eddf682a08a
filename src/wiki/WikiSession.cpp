#include "wiki/WikiSession.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>

#include "storage/Attachments.h"
#include "storage/Connection.h"
#include "storage/Document.h"
#include "storage/PageStore.h"
#include "storage/SchemaSettings.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"

namespace brisko {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Makes the file only when there is none, even if one appears meanwhile.
void CreateExclusively(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (!file) {
    if (errno == EEXIST) throw EWikiAlreadyExists(path);
    throw std::runtime_error("Cannot create " + path.string() + ": " + std::strerror(errno));
  }
  std::fclose(file);
}

// A sum of the titles' hashes: the same for the same set of titles, whatever their order.
struct TTitleMap {
  TPageList Links;
  std::size_t Hash = 0;
};

std::size_t TitleHash(const std::string& title) { return std::hash<std::string>()(title); }

// The link map of the wiki at `file`, read through a connection of its own. The titles come in
// the order of their index, so each lands at the end of the map without a search.
TTitleMap ReadTitleMap(const std::filesystem::path& file) {
  TConnection connection;
  connection.OpenReadOnly(file, nullptr);
  TStatement select(connection, "SELECT title FROM documents ORDER BY title;");
  TTitleMap map;
  while (select.Step()) {
    std::string title = select.ColumnText(0);
    map.Hash += TitleHash(title);
    std::string link = TPageLink::Encode(title);
    map.Links.emplace_hint(map.Links.end(), std::move(title), std::move(link));
  }
  return map;
}

}  // namespace

TWikiSession::TWikiSession() = default;

TWikiSession::TCommandCheck::TCommandCheck(const TWikiSession& session)
    : FSession(session), FInTransaction(session.FFile.InTransaction()) {}

TWikiSession::TCommandCheck::~TCommandCheck() {
#ifndef NDEBUG
  const TDocumentList& pages = FSession.FPages;
  const char* broken = nullptr;
  for (std::size_t i = 1; i < pages.size() && !broken; ++i)
    if (pages[i].SortOrder() < pages[i - 1].SortOrder()) broken = "the page list is out of sort order";
  if (FSession.FCurrentIndex < -1 || FSession.FCurrentIndex >= static_cast<int>(pages.size()))
    broken = "the current index is outside the page list";
  if (!FInTransaction && FSession.FFile.InTransaction()) broken = "a transaction was left open";
  if (broken) {
    std::fprintf(stderr, "TWikiSession: after a command %s.\n", broken);
    std::abort();
  }
#endif
}

TWikiSession::~TWikiSession() {
  FObserver = nullptr;
  FFile.Close();
}

bool TWikiSession::IsOpen() const { return !FPath.empty() && FFile.IsOpen(); }

TDocument* TWikiSession::CurrentPage() const {
  return FCurrentIndex >= 0 ? &FPages[static_cast<std::size_t>(FCurrentIndex)] : nullptr;
}

void TWikiSession::SetCurrentIndex(int index) {
  const TCommandCheck check(*this);
  if (index != -1) PageAt(index);
  if (index == FCurrentIndex) return;
  FCurrentIndex = index;
  FOutside.RememberBase();
  // So that a restart after a crash comes back to the page being worked on. A file locked just now
  // must not stop the switch; Leave writes the page again.
  if (IsOpen() && FFollowCurrentPage) {
    try {
      WriteLastOpenPage();
    } catch (const EDatabaseError&) {
    }
  }
}

TDocument& TWikiSession::PageAt(int index) const {
  if (index < 0 || index >= static_cast<int>(FPages.size()))
    throw std::out_of_range("No page at index " + std::to_string(index) + ".");
  return FPages[static_cast<std::size_t>(index)];
}

void TWikiSession::Notify(void (TWikiSessionObserver::*change)()) {
  if (FObserver) (FObserver->*change)();
}

template <typename... Args>
void TWikiSession::Notify(void (TWikiSessionObserver::*change)(Args...), Args... args) {
  if (FObserver) (FObserver->*change)(args...);
}

void TWikiSession::Clear() {
  FPath.clear();
  FCurrentIndex = -1;
  FPages.Clear();
  FLinkMap.clear();
  FSearcher.Clear();
  FLinks.Clear();
  FOutside.Clear();
}

void TWikiSession::Leave() {
  const TCommandCheck check(*this);
  std::exception_ptr failure;
  if (IsOpen() && CurrentPage()) {
    try {
      WriteLastOpenPage();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  const bool hadPages = !FPages.empty() || !FPath.empty();
  Clear();
  FFile.Close();
  if (hadPages) Notify(&TWikiSessionObserver::PagesReset);
  if (failure) std::rethrow_exception(failure);
}

void TWikiSession::Open(const std::filesystem::path& path, TWikiOpenScope scope) {
  const TCommandCheck check(*this);
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    throw EWikiOpenError(TWikiOpenError::Missing, "File not found: " + path.string());
  Leave();
  FFile.Open(path);
  if (scope == TWikiOpenScope::FileOnly) {
    FPath = path;
    Notify(&TWikiSessionObserver::PagesReset);
    return;
  }
  try {
    LoadPages();
    const std::string lastPage = TSchemaSettings(FFile).LastOpenPage();
    FPath = path;
    if (!FPages.empty()) FCurrentIndex = std::max(0, FPages.IndexOfTitle(lastPage));
    FOutside.Watch();
    FOutside.RememberBase();
  } catch (const std::exception& e) {
    // Nothing of a half-opened wiki is kept or written back.
    Clear();
    FFile.Close();
    Notify(&TWikiSessionObserver::PagesReset);
    throw EWikiOpenError(TWikiOpenError::LoadFailed,
                         "Error while loading " + path.string() + ": " + e.what());
  }
  Notify(&TWikiSessionObserver::PagesReset);
}

void TWikiSession::Create(const std::filesystem::path& path) {
  const TCommandCheck check(*this);
  CreateExclusively(path);
  try {
    Leave();
    FFile.Make(path);
    FFile.Close();
  } catch (...) {
    FFile.Close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw;
  }
  Open(path);
}

void TWikiSession::LoadPages() {
  FLinkMap.clear();
  FLinks.Clear();
  const TConnection& connection = FFile.Connection();
  // The link map is read beside the page records: a large wiki opens in the longer of the two
  // instead of their sum. Inside a transaction another connection would not see its changes.
  std::future<TTitleMap> titles;
  if (!connection.InTransaction()) titles = std::async(std::launch::async, ReadTitleMap, connection.Path());
  try {
    FPages = TPageStore(FFile).AllOrderBySortOrder();
  } catch (...) {
    if (titles.valid()) titles.wait();
    throw;
  }
  if (titles.valid()) {
    std::size_t hash = 0;
    for (const auto& page : FPages) hash += TitleHash(page->Title());
    try {
      TTitleMap map = titles.get();
      // The other reading may have seen another state of a file changed meanwhile.
      if (map.Hash == hash && map.Links.size() == FPages.size()) {
        FLinkMap = std::move(map.Links);
        return;
      }
    } catch (const std::exception&) {
      // Read again below, from the records.
    }
  }
  for (const auto& page : FPages) FLinkMap.emplace(page->Title(), TPageLink::Encode(page->Title()));
}

void TWikiSession::ReloadPages() {
  const TCommandCheck check(*this);
  const TDocument* current = CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  FCurrentIndex = -1;
  LoadPages();
  FCurrentIndex = currentId < 0 ? -1 : FPages.IndexOfId(currentId);
  Notify(&TWikiSessionObserver::PagesReset);
}

void TWikiSession::LoadPlugins(const std::filesystem::path& folder) {
  FPlugins.clear();
  FPlugins = brisko::LoadPlugins(folder);
}

std::unique_ptr<TDocument> TWikiSession::PageByTitle(const std::string& title) const {
  return TPageStore(FFile).FindByExactTitle(title);
}

TPageList TWikiSession::LinkMapFor(const std::string& text) {
  if (std::optional<std::vector<std::string>> candidates = TPageLink::TitleCandidates(text)) {
    return TPageLink::MapOfTitles(TPageStore(FFile).ExistingTitles(*candidates));
  }
  if (FPages.empty()) ReloadPages();
  return FLinkMap;
}

void TWikiSession::WriteLastOpenPage() {
  // A file deleted or moved away takes no writes, and the page to reopen is not worth a message.
  if (FOutside.CheckOutside() == TOutsideChange::Missing) return;
  if (const TDocument* page = CurrentPage()) TSchemaSettings(FFile).SetLastOpenPage(page->Title());
}

TSaveResult TWikiSession::SaveContent(const std::string& text, bool emptyingConfirmed) {
  const TCommandCheck check(*this);
  TDocument* page = CurrentPage();
  if (!page) return TSaveResult::NoPage;
  if (!emptyingConfirmed && IsBlank(text) && !IsBlank(page->Content())) return TSaveResult::NeedsConfirmation;
  TDocument changed = *page;
  changed.SetContent(text);
  TPageCommands::ReplacePage(FFile, FPages, FCurrentIndex, std::move(changed));
  FLinks.PageChanged(FCurrentIndex);
  FOutside.RememberBase();
  FRecovery.Forget(page->Id());
  return TSaveResult::Saved;
}

int TWikiSession::InsertedAfterCurrent(std::unique_ptr<TDocument> page,
                                       const std::function<void(std::int32_t)>& alongside) {
  const std::string title = page->Title();
  int index = -1;
  if (!alongside) {
    index = TPageCommands::InsertPage(FFile, FPages, FCurrentIndex, std::move(page));
  } else {
    try {
      // The page and what comes with it are written together or not at all.
      FFile.Transaction([&] {
        index = TPageCommands::InsertPage(FFile, FPages, FCurrentIndex, std::move(page));
        alongside(FPages[static_cast<std::size_t>(index)].Id());
      });
    } catch (...) {
      ReloadPages();
      throw;
    }
  }
  FLinkMap.emplace(title, TPageLink::Encode(title));
  FCurrentIndex = index;
  FLinks.PageChanged(index);
  FLinks.TitleChanged({}, title);
  FOutside.RememberBase();
  Notify(&TWikiSessionObserver::PageInserted, index);
  return index;
}

int TWikiSession::CreatePage(const std::string& title, TNotation notation, const std::string& text) {
  const TCommandCheck check(*this);
  FOutside.ReloadIfChanged();
  TPageCommands::CheckNewPageName(FPages, title);
  auto page = std::make_unique<TDocument>(FFile);
  page->SetTitle(title);
  page->SetNotation(notation);
  page->SetSortOrder(TPageCommands::SortOrderAfter(FPages, FCurrentIndex));
  page->SetContent(text);
  return InsertedAfterCurrent(std::move(page));
}

int TWikiSession::AppendPage(const std::string& title, TNotation notation, const std::string& text) {
  const TCommandCheck check(*this);
  FOutside.ReloadIfChanged();
  TPageCommands::CheckNewPageName(FPages, title);
  auto page = std::make_unique<TDocument>(FFile);
  page->SetTitle(title);
  page->SetNotation(notation);
  page->SetSortOrder(FPages.empty() ? 0 : FPages.back().SortOrder() + 1);
  page->SetContent(text);
  const int index =
      TPageCommands::InsertPage(FFile, FPages, static_cast<int>(FPages.size()) - 1, std::move(page));
  FLinkMap.emplace(title, TPageLink::Encode(title));
  Notify(&TWikiSessionObserver::PageInserted, index);
  return index;
}

int TWikiSession::CopyPage(const std::string& title) {
  const TCommandCheck check(*this);
  FOutside.ReloadIfChanged();
  TDocument* current = CurrentPage();
  if (!current) throw std::logic_error("No current page to copy.");
  TPageCommands::CheckNewPageName(FPages, title);
  auto page = std::make_unique<TDocument>(FFile);
  page->SetTitle(title);
  page->SetNotation(current->Notation());
  page->SetSortOrder(current->SortOrder() + 1);
  page->SetContent(current->Content());
  const std::int32_t sourceId = current->Id();
  return InsertedAfterCurrent(std::move(page),
                              [&](std::int32_t id) { TAttachments(FFile).CopyPage(sourceId, id); });
}

void TWikiSession::RenamePage(int index, const std::string& title) {
  TPageChanges changes;
  changes.Title = title;
  ChangePage(index, changes);
}

void TWikiSession::ChangePage(int index, const TPageChanges& changes) {
  const TCommandCheck check(*this);
  TDocument changed = PageAt(index);
  const std::string oldTitle = changed.Title();
  if (changes.Title) {
    TPageCommands::CheckNewPageName(FPages, *changes.Title);
    changed.SetTitle(*changes.Title);
  }
  if (changes.Notation) changed.SetNotation(*changes.Notation);
  if (changes.ReadOnly) changed.SetReadOnly(*changes.ReadOnly);
  if (changes.DeletionProtection) changed.SetDeletionProtection(*changes.DeletionProtection);
  if (changes.Content) changed.SetContent(*changes.Content);
  TPageCommands::ReplacePage(FFile, FPages, index, std::move(changed));
  if (changes.Title) {
    FLinkMap.erase(oldTitle);
    FLinkMap.emplace(*changes.Title, TPageLink::Encode(*changes.Title));
    FSearcher.ChangePageName(PageAt(index).Id(), *changes.Title);
  }
  if (changes.Content || changes.Notation) FLinks.PageChanged(index);
  if (changes.Title && *changes.Title != oldTitle) FLinks.TitleChanged(oldTitle, *changes.Title);
  if (changes.Content && index == FCurrentIndex) {
    FOutside.RememberBase();
    FRecovery.Forget(PageAt(index).Id());
  }
  Notify(&TWikiSessionObserver::PageChanged, index);
}

int TWikiSession::DeletePage(int index) {
  const TCommandCheck check(*this);
  const std::int32_t DeletedId = PageAt(index).Id();
  const std::string title = PageAt(index).Title();
  const int next = TPageCommands::DeletePage(FFile, FPages, index);
  FLinkMap.erase(title);
  FSearcher.RemovePage(DeletedId);
  FLinks.PageRemoved(DeletedId, title);
  FCurrentIndex = next;
  FRecovery.Forget(DeletedId);
  FOutside.RememberBase();
  Notify(&TWikiSessionObserver::PageRemoved, index);
  return next;
}

bool TWikiSession::SetNotation(int index, TNotation notation) {
  const TCommandCheck check(*this);
  if (!TPageCommands::SetNotation(FFile, PageAt(index), notation)) return false;
  FLinks.PageChanged(index);
  Notify(&TWikiSessionObserver::PageChanged, index);
  return true;
}

bool TWikiSession::MovePage(int source, int target) {
  const TCommandCheck check(*this);
  const TDocument* current = CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  if (!TPageCommands::MovePage(FFile, FPages, source, target)) return false;
  if (currentId >= 0) FCurrentIndex = FPages.IndexOfId(currentId);
  Notify(&TWikiSessionObserver::PageMoved, source, target);
  return true;
}

void TWikiSession::Sort(TSortKey key, bool descending) {
  const TCommandCheck check(*this);
  FOutside.ReloadIfChanged();
  const char* order = descending ? "DESC" : "ASC";
  const TSortOrders orders = key == TSortKey::Title ? TPageStore(FFile).SortByTitle(order)
                                                    : TPageStore(FFile).SortByUpdatedAt(order);
  // The list already holds every page: only their order changes, unless the file's pages differ.
  const TDocument* current = CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  if (!TPageCommands::PutInOrder(FPages, orders)) {
    ReloadPages();
    return;
  }
  FLinks.Clear();
  FCurrentIndex = currentId < 0 ? -1 : FPages.IndexOfId(currentId);
  Notify(&TWikiSessionObserver::PagesReset);
}

std::optional<int> TWikiSession::RandomOtherIndex() const {
  return TPageCommands::RandomOtherIndex(static_cast<int>(FPages.size()), FCurrentIndex);
}

}  // namespace brisko
