#include "conversion/pukiwiki/PukiwikiLines.h"

#include "util/ByteScan.h"

namespace brisko {

namespace {

// Lines split at a time, and how many passed lines are kept before they are dropped.
constexpr std::size_t kBatch = 4096;

}  // namespace

bool TPukiwikiLines::SplitMore() {
  if (FNext >= FText.size()) return false;
  for (std::size_t k = 0; k < kBatch && FNext < FText.size(); ++k) {
    const std::size_t end = FindAnyByte<'\r', '\n'>(FText, FNext);
    FLines.push_back(FText.substr(FNext, end - FNext));
    FNext = end + 1;
    if (end < FText.size() && FText[end] == '\r' && FNext < FText.size() && FText[FNext] == '\n') ++FNext;
  }
  return true;
}

void TPukiwikiLines::Forget(std::size_t index) {
  const std::size_t passed = index - FFirst;
  if (passed < kBatch || passed > FLines.size()) return;
  FLines.erase(FLines.begin(), FLines.begin() + static_cast<std::ptrdiff_t>(passed));
  FFirst = index;
}

}  // namespace brisko
