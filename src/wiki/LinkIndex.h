#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/Header.h"
#include "conversion/WikiConverter.h"
#include "storage/Notation.h"
#include "wiki/PageLinks.h"
#include "wiki/ParseThreads.h"
#include "wiki/TitleTable.h"

namespace brisko {

class TWikiFile;

class TDocumentList;

// A heading of a page, for the quick switcher.
struct TIndexedHeading {
  std::string Caption;
  std::string Id;  // the anchor id the view gives it
  int Level = 0;
};

// The links between the pages of the open wiki, both ways. Page text is read once when the index
// is built (on demand, so opening a wiki waits for nothing); afterwards the session hands it every
// change. Titles are the keys of the link map, so a page created later turns the "[[...]]" that
// name it into links without their pages being saved again.
//
// What the build reads is kept packed: titles interned once, each page's links, candidates and
// headings as slices of shared arrays, and the pages linking to each title likewise. A page changed
// after its build has its own entry that shadows its slice, and a title whose linking pages change
// gets a list of its own.
class TLinkIndex {
 public:
  // `titles` is the session's link map; it and `file` must outlive the index.
  TLinkIndex(TWikiFile& file, const TPageList& titles);

  bool IsBuilt() const { return FBuilt; }
  // Forgets everything; the next Build reads the pages again.
  void Clear();
  // Reads the text of every page from the open wiki file (the rest of it, when built in steps), on
  // up to `threads` threads (0: as many as the process may run on). The result does not depend on it.
  void Build(unsigned threads = 0);
  // Reads up to `count` more pages, in id order, so a window can build the index between events;
  // true once it is built. Page changes handed in meanwhile are kept: the pages not read yet are
  // read later as the file holds them then. `threads` as for Build.
  bool BuildSome(std::size_t count, unsigned threads = 1);
  bool IsBuilding() const { return FBuilding; }
  // Pages read from the file at a time, while the threads parse the pages read before them.
  void SetChunkPages(std::size_t pages) { FChunkPages = std::max<std::size_t>(1, pages); }
  // The page's links and headings from its text (after a save, create, copy, import, notation).
  void SetPage(std::int32_t id, TNotation notation, const std::string& text);
  void RemovePage(std::int32_t id);
  // A title came or went: the pages whose "[[...]]" name it are read again from `pages`.
  void TitleAdded(const std::string& title, const TDocumentList& pages);
  void TitleRemoved(const std::string& title, const TDocumentList& pages);

  // The titles the page links to, unique, in the order they first appear.
  std::vector<std::string> LinksFrom(std::int32_t id) const;
  // The ids of the pages that link to the title (any order).
  std::vector<std::int32_t> LinkingPages(const std::string& title) const;
  std::size_t LinkingPageCount(const std::string& title) const;
  std::vector<TIndexedHeading> Headings(std::int32_t id) const;
  std::size_t PageCount() const;

 private:
  using TTitleId = TTitleTable::TId;
  // A page's entry when it changed after the build read it.
  struct TPage {
    bool Removed = false;
    std::vector<TTitleId> Links;       // unique, in text order
    std::vector<TTitleId> Candidates;  // every title a "[[...]]" of the text could name
    std::vector<TIndexedHeading> Headings;
  };
  // A heading kept by the build: caption then id, back to back in FHeadingText.
  struct THeadingSlot {
    std::uint32_t Text = 0;
    std::uint32_t CaptionSize = 0;
    std::uint32_t IdSize = 0;
    std::int32_t Level = 0;
  };
  template <class T>
  struct TSpan {
    const T* Begin = nullptr;
    const T* End = nullptr;
    const T* begin() const { return Begin; }
    const T* end() const { return End; }
    std::size_t size() const { return static_cast<std::size_t>(End - Begin); }
  };
  // A page as the index holds it now: its built slices or its own entry.
  struct TView {
    bool Found = false;
    TSpan<TTitleId> Links;
    TSpan<TTitleId> Candidates;
    const TPage* Own = nullptr;
    std::size_t Slot = 0;  // in the built arrays, when not Own
  };
  struct TParsedPage;
  struct TParsedBlock;
  // Pages read from the file, held until they are parsed.
  struct TChunk {
    std::vector<std::int32_t> Ids;
    std::vector<TNotation> Notations;
    std::vector<std::string> Texts;
  };
  // The pages linking to each title (or naming it): packed by title id, a list of its own once changed.
  struct TReverse {
    std::vector<std::uint32_t> Ends;
    std::vector<std::int32_t> Pages;
    std::unordered_map<TTitleId, std::vector<std::int32_t>> Changed;
    std::vector<std::int32_t>* Own(TTitleId title);
    TSpan<std::int32_t> Of(TTitleId title) const;
    void Clear();
  };

  TView View(std::int32_t id) const;
  TParsedPage ParseOne(TPageLinkReader& reader, std::int32_t id, TNotation notation,
                       const std::string& text) const;
  // Parses the chunk on up to `threads` threads, running `alongside` on this one meanwhile.
  std::vector<TParsedBlock> ReadPages(const TChunk& chunk, unsigned threads,
                                      const std::function<void()>& alongside);
  void EnsureThreads(std::size_t helpers);
  // Runs both, on two threads when `threads` allows.
  void Alongside(unsigned threads, const std::function<void()>& first, const std::function<void()>& second);
  static void Pack(const TParsedPage& page, TParsedBlock& block);
  // Adds pages read by the build; a title not in the table yet gets `base` plus its id in `fresh`.
  void Append(const TParsedBlock& block, TTitleTable& fresh, TTitleId base);
  void Finish();
  void Relink(std::int32_t id, const TView& before, const TPage* after);
  TPage Parsed(TParsedPage& page);
  // Pages whose spans name the title, while the reverse lists are not made yet.
  std::vector<std::int32_t> NamingPages(TTitleId title) const;
  void Reread(const std::vector<std::int32_t>& ids, const TDocumentList& pages);

  TWikiFile& FFile;
  const TPageList& FTitles;
  bool FBuilt = false;
  bool FBuilding = false;
  std::size_t FChunkPages = 8192;
  std::int64_t FBuildAfter = 0;  // the last page id read while building in steps
  TPageLinkReader FReader;
  // Kept while building, so that steps do not start threads each.
  std::unique_ptr<TParseThreads> FThreads;
  std::vector<std::unique_ptr<TPageLinkReader>> FHelperReaders;
  TTitleTable FTitleTable;
  // What the build read, by page in id order.
  std::vector<std::int32_t> FIds;
  std::vector<std::uint32_t> FLinkEnds;
  std::vector<TTitleId> FLinks;
  std::vector<std::uint32_t> FCandidateEnds;
  std::vector<TTitleId> FCandidates;
  std::vector<std::uint32_t> FHeadingEnds;
  std::vector<THeadingSlot> FHeadings;
  std::string FHeadingText;
  std::unordered_map<std::int32_t, TPage> FChanged;
  TReverse FLinkedFrom;  // made when the build ends
  TReverse FNamedFrom;
};

}  // namespace brisko
