#include "storage/PageSearcher.h"

#include "storage/PageStore.h"
#include "util/Regex.h"

namespace brisko {

void TPageSearcher::Search() {
  FSearchResults.reset();
  if (FUseRegex && !FSearchWord.empty()) {
    // Told in words here; inside the query it would come back as a failed statement.
    try {
      Regex check(FSearchWord, kRegexMultiline);
    } catch (const ERegexError& e) {
      throw ESearchPatternError(e.what());
    }
  }
  FSearchResults = TPageStore(FFile).SearchPage(FSearchWord, FIsPageNameIncluded, FIsContentsIncluded,
                                                FUseRegex, FMatchCase);
}

void TPageSearcher::ChangePageName(std::int32_t id, const std::string& title) {
  if (!FSearchResults) return;
  int index = FSearchResults->IndexOfId(id);
  if (index >= 0) (*FSearchResults)[static_cast<std::size_t>(index)].SetTitle(title);
}

void TPageSearcher::RemovePage(std::int32_t id) {
  if (!FSearchResults) return;
  for (std::size_t i = FSearchResults->size(); i-- > 0;) {
    if ((*FSearchResults)[i].Id() == id) {
      FSearchResults->Delete(i);
      return;
    }
  }
}

}  // namespace brisko
