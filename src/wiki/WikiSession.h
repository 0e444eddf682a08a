#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/WikiPlugin.h"
#include "storage/ChangeWatch.h"
#include "storage/DocumentList.h"
#include "storage/Notation.h"
#include "storage/PageHistory.h"
#include "storage/PageSearcher.h"
#include "storage/WikiFile.h"
#include "wiki/LinkIndex.h"
#include "wiki/QuickSwitcher.h"
#include "wiki/RecoveryJournal.h"

namespace brisko {

class TDocument;

// The file chosen for a new wiki exists already.
class EWikiAlreadyExists : public std::runtime_error {
 public:
  explicit EWikiAlreadyExists(const std::filesystem::path& path)
      : std::runtime_error("The file already exists: " + path.string()), path_(path) {}
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What a page change asks for; fields left unset stay as they are.
struct TPageChanges {
  std::optional<std::string> Title;
  std::optional<TNotation> Notation;
  std::optional<bool> ReadOnly;
  std::optional<bool> DeletionProtection;
  std::optional<std::string> Content;
};

// Told of every change of the page list, so that a view updates only the rows concerned.
class TWikiSessionObserver {
 public:
  virtual ~TWikiSessionObserver() = default;
  // The whole list was replaced (open, leave, sort, reload).
  virtual void PagesReset() {}
  virtual void PageInserted(int /*index*/) {}
  virtual void PageRemoved(int /*index*/) {}
  // Title, notation or flags of the page changed.
  virtual void PageChanged(int /*index*/) {}
  virtual void PageMoved(int /*from*/, int /*to*/) {}
};

// A link to a page, with the line of the linking page it stands on.
struct TBacklink {
  std::int32_t PageId = -1;
  std::string Title;       // of the linking page
  int Line = 0;            // 0-based line of the link
  std::string LineText;    // that line, without its line break
  std::size_t Column = 0;  // byte offset of the link's "[[" in the line
  std::size_t Length = 0;  // bytes of the link, "[[" to "]]"
};

// What renaming a page with its links rewritten changes.
struct TLinkRewritePlan {
  std::vector<std::string> Changed;   // titles of the pages whose text changes (before the rename)
  std::vector<std::string> ReadOnly;  // read-only pages linking to it, left as they are
};

// ChangedOutside: the stored text is no longer the one the editor started from (SaveContentChecked).
enum class TSaveResult { Saved, NoPage, NeedsConfirmation, ChangedOutside };

// The open wiki's settings for saving pages as PDF, read and written as one value.
struct TPdfSettings {
  bool PrintHeaderFooter = true;
  int HeaderType = 0;
  std::string HeaderString;
  int FooterType = 1;
  std::string FooterString;
  int Orientation = 0;
};

// What opening a wiki reads: everything the window needs, or only the file's checks, for a
// command that asks the file itself (a search, one page by title) and never the whole list.
enum class TWikiOpenScope { Everything, FileOnly };
enum class TSortKey { Title, UpdatedAt };

// A kept version of a page with the number of lines it changed against the version before it.
struct TVersionInfo {
  TPageVersion Version;
  int LinesChanged = 0;
};

// An unsaved text found in the journal whose page holds another text.
struct TPendingRecovery {
  TRecovery Recovery;
  int Index = -1;  // of its page in Pages(); -1 when the page is gone
  std::string StoredText;
  // The stored text was written after the recovery by someone else: both hold work.
  bool StoredChangedSince = false;
};

// The open wiki: the connection's lifecycle, its pages in sort order, the link map the
// converters resolve page links with, the current page, the plugins and the page search.
// Every change of pages goes through here, in one transaction each; a command that fails
// leaves the file, the list and the link map as they were and lets the error continue.
class TWikiSession {
 public:
  TWikiSession();
  ~TWikiSession();
  TWikiSession(const TWikiSession&) = delete;
  TWikiSession& operator=(const TWikiSession&) = delete;

  void SetObserver(TWikiSessionObserver* observer) { FObserver = observer; }

  // Leaves the open wiki and opens `path`; the page named by "LastOpenPage" (else the first)
  // becomes current. Refusals raise EWikiOpenError by kind (LoadFailed when the pages cannot be
  // read); after a refusal no wiki is open. With FileOnly the page list and the link map stay empty
  // and no page is current.
  void Open(const std::filesystem::path& path, TWikiOpenScope scope = TWikiOpenScope::Everything);
  // Makes a new wiki file at `path` and opens it; an existing file raises EWikiAlreadyExists
  // and nothing changes.
  void Create(const std::filesystem::path& path);
  // Writes "LastOpenPage" when a page is current, then closes the wiki. A failed write is
  // raised after the wiki was closed all the same.
  void Leave();
  bool IsOpen() const;
  const std::filesystem::path& Path() const { return FPath; }
  // The open file, for the parts of the session and for readers of the file itself.
  TWikiFile& File() const { return FFile; }

  const TDocumentList& Pages() const { return FPages; }
  // Title to page link of every page; the same object for the session's whole life.
  const TPageList& LinkMap() const { return FLinkMap; }
  const TWikiPlugins& Plugins() const { return FPlugins; }
  // Replaces the plugins by those of `folder`; on failure the set is empty.
  void LoadPlugins(const std::filesystem::path& folder);
  TPageSearcher& Searcher() { return FSearcher; }
  const TPageSearcher& Searcher() const { return FSearcher; }

  int CurrentIndex() const { return FCurrentIndex; }
  // The current page, or null.
  TDocument* CurrentPage() const;
  // -1 for none; out of range raises std::out_of_range.
  void SetCurrentIndex(int index);
  int IndexOfTitle(const std::string& title) const { return FPages.IndexOfTitle(title); }
  // The page titled exactly `title`, read through the file's title index whatever the scope of
  // the open; null when there is none.
  std::unique_ptr<TDocument> PageByTitle(const std::string& title) const;
  // The link map converting `text` needs: those titles its page links may name that exist, read
  // through the title index. When its links cannot be told without decoding them, the page list
  // is loaded (if it was not) and the whole map returned.
  TPageList LinkMapFor(const std::string& text);
  int IndexOfId(std::int32_t id) const { return FPages.IndexOfId(id); }
  void WriteLastOpenPage();
  // Whether "LastOpenPage" is written at every change of the current page (for a window, so that
  // a restart after a crash returns to the page being worked on) or only when leaving (a command
  // of the command-line tool, whose own change then stays one write).
  void SetFollowCurrentPage(bool follow) { FFollowCurrentPage = follow; }

  // Stores `text` as the current page's text. Emptying a page that has text (both taken without
  // the white space at their ends) needs `emptyingConfirmed`; without it nothing is written.
  TSaveResult SaveContent(const std::string& text, bool emptyingConfirmed = false);

  // A new page after the current one (sort order + 1, or 1 without a current page) that
  // becomes current; returns its index. Names are checked exactly (EPageNameEmpty, EPageNameTaken).
  int CreatePage(const std::string& title, TNotation notation, const std::string& text = {});
  // A new page at the end of the list (the last sort order + 1, or 0 in an empty wiki), record and
  // text in one transaction; the current page stays current. Returns its index. Names are checked
  // as by CreatePage.
  int AppendPage(const std::string& title, TNotation notation, const std::string& text);
  // A copy of the current page (text and notation, flags clear) after it, made current.
  int CopyPage(const std::string& title);
  // Renames a page; its own title counts as taken, read-only does not matter.
  void RenamePage(int index, const std::string& title);
  // Applies every change in one transaction; a new title is checked as by RenamePage.
  void ChangePage(int index, const TPageChanges& changes);
  // Deletes a page unless it is read-only or protected (EPageNotDeletable). The page at the same
  // index, else the last, else none becomes current; returns the new current index.
  int DeletePage(int index);
  // False when the page already has the notation.
  bool SetNotation(int index, TNotation notation);
  // The page at `source` takes index `target`; the current page stays current. False when
  // nothing moves.
  bool MovePage(int source, int target);
  // Renumbers every page by the key; the current page stays current.
  void Sort(TSortKey key, bool descending);
  // Reads the page list again; the current page stays current when it still exists.
  void ReloadPages();
  // An index other than the current one, at random; none with fewer than two pages.
  std::optional<int> RandomOtherIndex() const;

  // The links between pages, read from the file the first time it is asked for and kept fresh
  // by every page command from then on.
  const TLinkIndex& LinkIndex();
  // Builds the link index up to `pages` more pages at a time (for a window, between its events);
  // true once it is built, or when no wiki is open.
  bool BuildLinkIndexSome(std::size_t pages);
  bool LinkIndexBuilt() const { return FLinks.IsBuilt(); }
  // Reads one page's links again (for writers that bypass the page commands, e.g. import).
  void RefreshPageLinks(int index);
  // The pages linking to `title` in list order, one entry per link, with its line.
  std::vector<TBacklink> Backlinks(const std::string& title);
  // How many pages link to `title` (the page itself included when it links to itself).
  std::size_t LinkingPageCount(const std::string& title);
  // What RenamePageRewritingLinks would change; the name is not checked.
  TLinkRewritePlan PlanLinkRewrite(int index, const std::string& title);
  // Every page, then the headings of every page (from the link index, which this builds), in list
  // order: what the quick switcher ranks.
  std::vector<TSwitchItem> SwitchItems();
  // Renames the page and points every link to it at the new title, in one transaction; read-only
  // pages keep their text. Returns what changed.
  TLinkRewritePlan RenamePageRewritingLinks(int index, const std::string& title);
  // Applies `changes` and renames the page to their title with every link rewritten, all in one
  // transaction; `changes.Title` must be set.
  TLinkRewritePlan ChangePageRewritingLinks(int index, const TPageChanges& changes);
  // Unsaved text. The journal belongs to the caller; without one nothing is journaled.
  void SetRecoveryJournal(const TRecoveryJournal* journal) { FJournal = journal; }
  // Writes `text`, the editor's unsaved text of the current page, to the journal.
  void JournalCurrentText(const std::string& text);
  // The recoveries of this wiki whose text differs from their page's stored text, for the window to
  // offer; those equal to it are removed.
  std::vector<TPendingRecovery> PendingRecoveries();
  void DiscardRecovery(std::int32_t pageId);

  // History of the page at `index`, oldest first.
  std::vector<TVersionInfo> Versions(int index);
  // History of a page by id, also of a deleted one.
  std::vector<TVersionInfo> VersionsOf(std::int32_t pageId);
  // The text of a kept version; ERecordNotFoundException when there is none.
  std::string VersionText(std::int64_t versionId) const;
  // Stores the version's text as the page's text, keeping the replaced one; the version must be
  // of that page (std::invalid_argument).
  void RestoreVersion(int index, std::int64_t versionId);
  std::vector<TDeletedPage> DeletedPages() { return TPageHistory(FFile).DeletedPages(); }
  // Makes a deleted page again after the current page, named `title` or else its old title, with
  // its last text and its history; it becomes current. Returns its index.
  int RestoreDeletedPage(std::int32_t pageId, const std::string& title = {});

  // Changes made by others to the open file since the session last looked.
  TOutsideChange CheckOutside() const;
  // Reads the pages again after a change made outside, reopening a replaced file; the current page
  // stays current (by id, else by title). `editing`: the editor holds changes, so the text it
  // started from stays the one to compare with; otherwise the stored text becomes it.
  void Refresh(bool editing);
  // Whether the current page's stored text is no longer the one the editor started from (or the
  // page is gone from the file).
  bool CurrentPageChangedOutside();
  // The page's text as the file holds it now.
  std::string StoredText(int index) const;
  // SaveContent that first looks for changes made outside and answers ChangedOutside, writing
  // nothing, when the current page's stored text changed; then the user picks one of the three
  // answers below.
  TSaveResult SaveContentChecked(const std::string& text, bool emptyingConfirmed = false);
  // Keep mine: saves `text`; the other text becomes a version. A page deleted outside is made again.
  TSaveResult KeepMine(const std::string& text, bool emptyingConfirmed = false);
  // Take theirs: `myText` is kept as a version; returns the stored text, now the editor's.
  std::string TakeTheirs(const std::string& myText);
  // Keep both: the page keeps the other text and `myText` goes into a new page after it, named
  // "<title> (2)" (or the next free number), which becomes current. Returns its index.
  int KeepBoth(const std::string& myText);

  TPdfSettings PdfSettings() const;
  // Writes, in one transaction, only the settings of `shown` that differ from `loaded`.
  void StorePdfSettings(const TPdfSettings& loaded, const TPdfSettings& shown);

 private:
  void Clear();
  void LoadPages();
  // The page at `index`; out of range raises std::out_of_range.
  TDocument& PageAt(int index) const;
  void Notify(void (TWikiSessionObserver::*change)());
  template <typename... Args>
  void Notify(void (TWikiSessionObserver::*change)(Args...), Args... args);
  int InsertedAfterCurrent(std::unique_ptr<TDocument> page);
  // The link index's side of the page commands; nothing while the index is not built.
  void LinksOfPageChanged(int index);
  void LinksOfTitleChanged(const std::string& removed, const std::string& added);
  void LinksOfPageRemoved(std::int32_t id, const std::string& title);
  // The current page's stored text is what the editor starts from; remembered to notice outside changes.
  void RememberBase();
  void ForgetRecovery(std::int32_t pageId);
  // `title` when no page has it (and `numbered` is false), else "<title> (2)", "(3)", ...
  std::string FreeTitle(const std::string& title, bool numbered) const;

  // Reads of const commands go through the same connection as the writes.
  mutable TWikiFile FFile;
  std::filesystem::path FPath;
  TDocumentList FPages;
  TPageList FLinkMap;
  TWikiPlugins FPlugins;
  TPageSearcher FSearcher{FFile};
  TLinkIndex FLinks{FFile, FLinkMap};
  int FCurrentIndex = -1;
  bool FFollowCurrentPage = false;
  TWikiSessionObserver* FObserver = nullptr;
  const TRecoveryJournal* FJournal = nullptr;
  TChangeWatch FWatch;
  std::int32_t FBaseId = -1;
  std::string FBaseTitle;
  TNotation FBaseNotation = TNotation::Text;
  std::string FBaseHash;
  std::int64_t FBaseDataVersion = -1;
};

}  // namespace brisko
