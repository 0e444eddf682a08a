#include "storage/PageSearcher.h"

#include "storage/PageStore.h"

namespace brisko {

void TPageSearcher::Search() {
  FSearchResults.reset();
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
