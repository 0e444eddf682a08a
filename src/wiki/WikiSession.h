#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/WikiPlugin.h"
#include "storage/DocumentList.h"
#include "storage/Notation.h"
#include "storage/PageSearcher.h"
#include "storage/WikiFile.h"
#include "wiki/OutsideChangeGuard.h"
#include "wiki/SessionAttachments.h"
#include "wiki/SessionHistory.h"
#include "wiki/SessionLinks.h"
#include "wiki/SessionRecovery.h"
#include "wiki/WikiPreferences.h"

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

// What opening a wiki reads: everything the window needs, or only the file's checks, for a
// command that asks the file itself (a search, one page by title) and never the whole list.
enum class TWikiOpenScope { Everything, FileOnly };
enum class TSortKey { Title, UpdatedAt };

// The open wiki: the file's lifecycle, its pages in sort order, the link map the converters
// resolve page links with, the current page, the page commands, the plugins and the page search;
// links, changes made outside, history, recovery and the per-wiki preferences are parts it owns.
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

  // The parts of the session, each for one concern of the open wiki.
  TSessionLinks& Links() { return FLinks; }
  TOutsideChangeGuard& Outside() { return FOutside; }
  const TOutsideChangeGuard& Outside() const { return FOutside; }
  TSessionHistory& History() { return FHistory; }
  const TSessionHistory& History() const { return FHistory; }
  TSessionRecovery& Recovery() { return FRecovery; }
  TWikiPreferences& Preferences() const { return FPreferences; }
  TSessionAttachments& Attachments() { return FAttachments; }
  const TSessionAttachments& Attachments() const { return FAttachments; }

 private:
  friend class TSessionLinks;
  friend class TOutsideChangeGuard;
  friend class TSessionHistory;
  friend class TSessionRecovery;
  friend class TSessionAttachments;

  // Checks, in a debug build, after each command that the page list is in sort order, the current
  // index points into it and no transaction the command began is left open.
  class TCommandCheck {
   public:
    explicit TCommandCheck(const TWikiSession& session);
    ~TCommandCheck();
    TCommandCheck(const TCommandCheck&) = delete;
    TCommandCheck& operator=(const TCommandCheck&) = delete;

   private:
    const TWikiSession& FSession;
    bool FInTransaction = false;
  };

  void Clear();
  void LoadPages();
  // The page at `index`; out of range raises std::out_of_range.
  TDocument& PageAt(int index) const;
  void Notify(void (TWikiSessionObserver::*change)());
  template <typename... Args>
  void Notify(void (TWikiSessionObserver::*change)(Args...), Args... args);
  // Inserts `page` after the current page and makes it current; `alongside`, given the new page's
  // id, writes in the same transaction.
  int InsertedAfterCurrent(std::unique_ptr<TDocument> page,
                           const std::function<void(std::int32_t)>& alongside = nullptr);

  // Reads of const commands go through the same connection as the writes.
  mutable TWikiFile FFile;
  std::filesystem::path FPath;
  TDocumentList FPages;
  TPageList FLinkMap;
  TWikiPlugins FPlugins;
  TPageSearcher FSearcher{FFile};
  int FCurrentIndex = -1;
  bool FFollowCurrentPage = false;
  TWikiSessionObserver* FObserver = nullptr;
  TSessionLinks FLinks{*this};
  TOutsideChangeGuard FOutside{*this};
  TSessionHistory FHistory{*this};
  TSessionRecovery FRecovery{*this};
  TSessionAttachments FAttachments{*this};
  mutable TWikiPreferences FPreferences{FFile};
};

}  // namespace brisko
