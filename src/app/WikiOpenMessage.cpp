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
    case TWikiOpenError::NotWiki:
      // Only a file that has the settings table but names another program is "unusable".
      return std::string_view(error.what()).find("AppName") != std::string_view::npos ? kCannotUseFile
                                                                                      : kErrorOccurredWhileLoading;
    case TWikiOpenError::NotDatabase:
      break;
  }
  return kErrorOccurredWhileLoading;
}

}  // namespace brisko
