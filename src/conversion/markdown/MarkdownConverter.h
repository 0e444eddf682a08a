#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/markdown/MarkdownBlockParser.h"

namespace brisko {

namespace markdown {
struct TInlineScratch;
}  // namespace markdown

// The Markdown-style notation: CommonMark-like blocks and inlines with tables, task lists,
// strikethrough, bare URLs, footnotes and links to other pages written as [[title]]. Each
// conversion runs a block parser and an inline parser of its own; the results are returned.
class TMarkdownConverter : public TWikiConverter {
 public:
  TMarkdownConverter();
  ~TMarkdownConverter() override;

  std::string WikiToHtml(const std::string& text) override;
  TConversion Convert(const std::string& text) override;
  std::vector<THeaderItem> ScanHeadings(const std::string& text) override;

 protected:
  // The whole tree in FRoot and its headings in FHeader, for readers of the tree.
  void Parse(const std::string& text) override;
  void ParseHeadings(const std::string& text) override;

  // A page that may define links after their use is written block by block only from this
  // size on, as that reads it twice: a smaller one costs less memory as one tree than time read
  // twice. The tree holds blocks only (their inline pass comes as they are written), about
  // twice the page.
  std::size_t FTwoPassFromBytes = std::size_t{16} << 20;
  // The top-level blocks the last conversion held at its end: all of them when its inline
  // pass had to wait for the whole page, none when each was written as it was finished.
  std::size_t FBlocksHeld = 0;

 private:
  // The page's HTML; its top-level headings go to `headings` when ids are given.
  std::string Render(const std::string& page, THeader& headings);

  markdown::TBlockScratch FScratch;
  std::unique_ptr<markdown::TInlineScratch> FInlineScratch;
};

}  // namespace brisko
