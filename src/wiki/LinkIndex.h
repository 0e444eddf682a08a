#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/Header.h"
#include "conversion/WikiConverter.h"
#include "storage/Notation.h"
#include "wiki/PageLinks.h"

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
class TLinkIndex {
 public:
  // `titles` is the session's link map; it and `file` must outlive the index.
  TLinkIndex(TWikiFile& file, const TPageList& titles);

  bool IsBuilt() const { return FBuilt; }
  // Forgets everything; the next Build reads the pages again.
  void Clear();
  // Reads the text of every page from the open wiki file (the rest of it, when built in steps).
  void Build();
  // Reads up to `count` more pages, in id order, so a window can build the index between events;
  // true once it is built. Page changes handed in meanwhile are kept: the pages not read yet are
  // read later as the file holds them then.
  bool BuildSome(std::size_t count);
  bool IsBuilding() const { return FBuilding; }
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
  const std::vector<TIndexedHeading>& Headings(std::int32_t id) const;
  std::size_t PageCount() const { return FPages.size(); }

 private:
  using TTitleId = std::uint32_t;
  struct TPage {
    std::vector<TTitleId> Links;       // unique, in text order
    std::vector<TTitleId> Candidates;  // every title a "[[...]]" of the text could name
    std::vector<TIndexedHeading> Headings;
  };

  TTitleId Intern(const std::string& title);
  const TTitleId* Find(const std::string& title) const;
  void Unlink(std::int32_t id, const TPage& page);
  void Reread(const std::vector<std::int32_t>& ids, const TDocumentList& pages);

  TWikiFile& FFile;
  const TPageList& FTitles;
  bool FBuilt = false;
  bool FBuilding = false;
  std::int64_t FBuildAfter = 0;  // the last page id read while building in steps
  TPageLinkReader FReader;
  std::unordered_map<std::int32_t, TPage> FPages;
  std::unordered_map<std::string, TTitleId> FTitleIds;
  std::vector<std::string> FTitleNames;
  std::vector<std::vector<std::int32_t>> FLinkedFrom;  // by title id: pages linking to it
  std::vector<std::vector<std::int32_t>> FNamedFrom;   // by title id: pages whose spans name it
};

}  // namespace brisko
