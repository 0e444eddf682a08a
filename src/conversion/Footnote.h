#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace brisko {

struct TFootnoteItem {
  std::string Caption;     // footnote text, inline markup unprocessed
  std::int32_t Count = 0;  // references made so far
  std::string Id;          // lower case
  std::int32_t Index = 0;  // 1-based order of first reference; 0 while unreferenced
};

// The footnotes of one conversion, numbered in the order they are first referenced.
class TFootnote {
 public:
  // Defines a footnote; the id is lower-cased and the first definition wins.
  void Add(const std::string& id, const std::string& caption);
  // The footnote of `id` (any case) counting this reference, or null when undefined.
  TFootnoteItem* FindByIdAndMarkUse(const std::string& id);
  // Defines and references the next footnote, whose id is its number ("1", "2", ...). For a
  // notation that numbers every note this way and never looks one up: FindByIdAndMarkUse does
  // not find these.
  TFootnoteItem& AddNumbered(std::string caption);
  // Number of distinct footnotes referenced so far.
  std::int32_t UseIndex() const { return static_cast<std::int32_t>(used_.size()); }
  // The referenced footnote at 0-based `position`; std::out_of_range beyond the end.
  const TFootnoteItem& Item(std::int32_t position) const;

  static std::string AnchorMark() { return "\xE2\x86\xA9"; }  // U+21A9
  static std::string ClassAnchor() { return "fnarrow"; }
  static std::string ClassRefAnchor() { return "fnref"; }
  static std::string ClassSection() { return "footnotes"; }
  static std::string IdPrefix() { return "fn-"; }
  static std::string RefIdPrex() { return "fnref-"; }

 private:
  void MarkUse(TFootnoteItem& item);

  // Hashed: a large page defines its notes by the hundred thousand, in no order that matters.
  std::unordered_map<std::string, std::unique_ptr<TFootnoteItem>> items_;
  std::deque<TFootnoteItem> numbered_;
  std::vector<TFootnoteItem*> used_;
};

}  // namespace brisko
