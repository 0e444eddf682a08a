#pragma once

#include <stdexcept>
#include <string>

#include "storage/Notation.h"

namespace brisko {

// The notation drop-downs list "Markdown風", "PukiWiki風" and "Text" at indexes 0, 1, 2.
inline TNotation NotationFromIndex(int index) {
  switch (index) {
    case 0:
      return TNotation::Markdown;
    case 1:
      return TNotation::Pukiwiki;
    case 2:
      return TNotation::Text;
  }
  throw std::out_of_range("Not Impliment. Index=[" + std::to_string(index) + "}");
}

inline int IndexFromNotation(TNotation notation) {
  switch (notation) {
    case TNotation::Markdown:
      return 0;
    case TNotation::Pukiwiki:
      return 1;
    case TNotation::Text:
      return 2;
  }
  throw std::out_of_range("Invalid converter. Converter = [" + std::to_string(static_cast<int>(notation)) +
                          "]");
}

}  // namespace brisko
