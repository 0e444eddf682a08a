#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "conversion/Footnote.h"
#include "conversion/WikiNode.h"
#include "conversion/markdown/LinkDefinitions.h"

namespace brisko::markdown {

// What the block pass of one conversion learns from the whole page and the inline pass
// resolves against.
struct TPageDefinitions {
  TLinkDefinitions Links;
  TFootnote Footnotes;
  // Lower-case ids of the footnotes defined, for probes that must not count uses.
  std::unordered_set<std::string> FootnoteIds;
  std::size_t MaxFootnoteIdLength = 0;
};

// Where the block parser hands each finished top-level block, with the index of its first
// line: nothing later in the page changes it.
class TBlockSink {
 public:
  virtual ~TBlockSink() = default;
  virtual void Block(std::unique_ptr<TWikiNode> block, std::int32_t line) = 0;
  // Whether a top-level table may come packed: a Table node without children whose Text is
  // PackedTable's, for a sink that writes it as HTML itself or reads no tables.
  virtual bool TakesPackedTables() const { return false; }
  // Whether a top-level tight list of plain items may come packed: a list node without
  // children whose Text holds each item's text followed by NUL, for the same sinks.
  virtual bool TakesPackedLists() const { return false; }
};

}  // namespace brisko::markdown
