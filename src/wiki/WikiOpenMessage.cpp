/*
 * Maps each reason for refusing a wiki file to the text shown to the user.
 */
#include "wiki/WikiOpenMessage.h"

namespace brisko {

TCaptionText WikiOpenMessage(TWikiOpenError kind) {
  switch (kind) {
    case TWikiOpenError::Missing:
      return kFileNotFound;
    case TWikiOpenError::CannotOpen:
    case TWikiOpenError::Locked:
      return kCannotOpenFile;
    case TWikiOpenError::UnsupportedVersion:
      return kCannotUseVersion;
    case TWikiOpenError::OtherApplication:
      return kCannotUseFile;
    // These reasons share the general loading message after the switch, which also catches a value
    // that no case lists.
    case TWikiOpenError::NotWiki:
    case TWikiOpenError::NotDatabase:
    case TWikiOpenError::LoadFailed:
    case TWikiOpenError::Damaged:
      break;
  }
  return kErrorOccurredWhileLoading;
}

}  // namespace brisko
