#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/DatabaseError.h"
#include "storage/Document.h"

namespace brisko {

class TWikiFile;

// A search's regular expression does not compile; Reason() is the compiler's own words.
class ESearchPatternError : public EDatabaseError {
 public:
  // A database error as before, so that callers catching those still catch it.
  explicit ESearchPatternError(const std::string& reason)
      : EDatabaseError("The search pattern is not valid: " + reason, 1), FReason(reason) {}
  const std::string& Reason() const { return FReason; }

 private:
  std::string FReason;
};

// The page search settings and the pages last found in one wiki file.
class TPageSearcher {
 public:
  explicit TPageSearcher(TWikiFile& file) : FFile(file) {}

  bool IsContentsIncluded() const { return FIsContentsIncluded; }
  void SetIsContentsIncluded(bool value) { FIsContentsIncluded = value; }
  bool IsPageNameIncluded() const { return FIsPageNameIncluded; }
  void SetIsPageNameIncluded(bool value) { FIsPageNameIncluded = value; }
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool value) { FMatchCase = value; }
  const std::string& SearchWord() const { return FSearchWord; }
  void SetSearchWord(const std::string& value) { FSearchWord = value; }
  bool UseRegex() const { return FUseRegex; }
  void SetUseRegex(bool value) { FUseRegex = value; }

  // The results in sort order; nullptr before the first search and after a failed one.
  const TDocumentList* SearchResults() const { return FSearchResults ? &*FSearchResults : nullptr; }
  bool HasResults() const { return FSearchResults && !FSearchResults->empty(); }

  // Replaces the results by a new search with these settings. When the query fails (an invalid
  // pattern, a database error) the searcher holds no results and the error continues.
  void Search();
  // The first result with this id takes the new title.
  void ChangePageName(std::int32_t id, const std::string& title);
  // The last result with this id is removed.
  void RemovePage(std::int32_t id);
  // Forgets the results, as when another wiki is opened.
  void Clear() { FSearchResults.reset(); }

 private:
  TWikiFile& FFile;
  bool FIsContentsIncluded = true;
  bool FIsPageNameIncluded = true;
  bool FMatchCase = false;
  std::optional<TDocumentList> FSearchResults;
  std::string FSearchWord;
  bool FUseRegex = false;
};

}  // namespace brisko
