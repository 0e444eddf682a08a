#include "conversion/Header.h"

namespace brisko {

std::string THeader::BaseId(const std::string& caption) {
  std::string id;
  id.reserve(caption.size());
  for (char ch : caption) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      id += '-';
    } else if (c >= 0x7F || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z')) {
      id += ch;
    }
  }
  return id;
}

const THeaderItem& THeader::Add(THeaderItem item) {
  std::string base = BaseId(item.Caption);
  auto [chain, fresh] = chainEnds_.try_emplace(base);
  if (fresh) chain->second.Id = base;
  TChainEnd& end = chain->second;
  // Each repeat appends its counter to the previous candidate, so the k-th repeat of a caption
  // carries k suffixes and a page of many equal headings grows with their square. The chained ids
  // stay while the suffix is short (the first 24 repeats), so ordinary pages keep them; past that
  // the caption's repeats take the lowest free "base-N".
  while (!end.Numbered && ids_.count(end.Id) != 0) {
    std::string next = end.Id + "-" + std::to_string(end.Counter);
    if (next.size() - base.size() > kMaxChainedSuffix) {
      end.Numbered = true;
      break;
    }
    end.Id = std::move(next);
    ++end.Counter;
  }
  if (end.Numbered) {
    // Numbers only grow and ids are never released, so each number is tried at most once; the
    // set is asked once per try, as a large page has hundreds of thousands of headings.
    std::string candidate;
    do {
      candidate = base + "-" + std::to_string(end.Number++);
    } while (!ids_.insert(candidate).second);
    end.Id = std::move(candidate);
  } else {
    ids_.insert(end.Id);
  }
  item.Id = end.Id;
  items_.push_back(std::move(item));
  return items_.back();
}

void THeader::Clear() {
  items_.clear();
  ids_.clear();
  chainEnds_.clear();
}

}  // namespace brisko
