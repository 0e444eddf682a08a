#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/Header.h"
#include "conversion/WikiConverter.h"
#include "storage/Notation.h"

namespace brisko {

// A "[[...]]" of page text that the notation may read as a page link. Whether it is one depends
// on the titles and on what surrounds it (code, raw HTML...), which only the converter knows.
struct TLinkSpan {
  std::size_t Begin = 0;  // at "[["
  std::size_t End = 0;    // after "]]"
  std::string Whole;      // the title the whole inner text names
  std::string Target;     // the part after the separator (">" or "|"); empty without one
  bool HasSeparator = false;
  std::size_t RawSeparator = std::string::npos;  // the separator's byte offset in the text, when known
};

// The page links of a text as the converter of its notation reads them. Each text is parsed by
// the converter itself, with a page list cut down to the titles its "[[" spans can name, so the
// answer is the converter's and costs nothing for texts without such spans.
class TPageLinkReader {
 public:
  TPageLinkReader();
  ~TPageLinkReader();
  TPageLinkReader(const TPageLinkReader&) = delete;
  TPageLinkReader& operator=(const TPageLinkReader&) = delete;

  // Every "[[" span of the text by bytes, in text order (they may overlap). None for plain text.
  static std::vector<TLinkSpan> Spans(TNotation notation, std::string_view text);
  // The title a span links to when `titles` are the wiki's pages, by the notation's rule
  // (the whole text first, then the target), ignoring its surroundings; empty for none.
  static std::string Resolve(const TLinkSpan& span, const TPageList& titles);

  // The titles the text links to, in text order with repeats. `headings` receives the text's
  // headings (with the ids the view gives them) when not null.
  std::vector<std::string> Links(TNotation notation, const std::string& text, const TPageList& titles,
                                 THeader* headings = nullptr);
  // The same, with the headings as a list and the text's spans.
  std::vector<std::string> Links(TNotation notation, const std::string& text, const TPageList& titles,
                                 std::vector<THeaderItem>& headings, std::vector<TLinkSpan>& spans);
  // The spans that are real links to `title`, in text order.
  std::vector<TLinkSpan> LinkSpansTo(TNotation notation, const std::string& text, const TPageList& titles,
                                     const std::string& title);
  // The text with every link to `oldTitle` pointing to `newTitle` instead, shown texts kept; links in
  // code and longer titles are left alone, and a link the notation cannot write with the new title
  // stays as it was. `titles` are the pages before the rename. None when nothing changes.
  std::optional<std::string> RewriteLinks(TNotation notation, const std::string& text,
                                          const TPageList& titles, const std::string& oldTitle,
                                          const std::string& newTitle);

 private:
  struct TParsers;
  // The link titles of a parse with exactly `pageList` as the page list.
  // `header` or `headings` (when not null) receive the headings.
  std::vector<std::string> Parse(TNotation notation, const std::string& text, const TPageList& pageList,
                                 THeader* header, std::vector<THeaderItem>* headings = nullptr);
  // The headings alone, for a text without links.
  const THeader& ScanHeader(TNotation notation, const std::string& text);
  static TPageList ListFor(const std::vector<TLinkSpan>& spans, const TPageList& titles,
                           const std::vector<std::string>& extra);
  std::unique_ptr<TParsers> FParsers;
};

// How a span reads with `newTitle` as its title, its shown text kept. None when the notation cannot
// write that title there.
std::optional<std::string> WriteLinkSpan(TNotation notation, std::string_view text, const TLinkSpan& span,
                                         bool targetPart, const std::string& newTitle);

}  // namespace brisko
