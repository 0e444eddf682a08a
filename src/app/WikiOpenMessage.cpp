#include "app/WikiOpenMessage.h"

namespace brisko {

TCaptionText WikiOpenMessage(const EWikiOpenError& error) {
  switch (error.kind()) {
    case TWikiOpenError::Missing:
      return kFileNotFound;
    case TWikiOpenError::CannotOpen:
    case TWikiOpenError::Locked:
      return kCannotOpenFile;
    case TWikiOpenError::UnsupportedVersion:
      return kCannotUseVersion;
    case TWikiOpenError::OtherApplication:
      return kCannotUseFile;
    case TWikiOpenError::NotWiki:
    case TWikiOpenError::NotDatabase:
      break;
  }
  return kErrorOccurredWhileLoading;
}

}  // namespace brisko
