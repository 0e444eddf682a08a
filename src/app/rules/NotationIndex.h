#pragma once

#include <stdexcept>
#include <string>

#include "storage/Notation.h"
#include "wiki/Notation.h"

namespace brisko {

// The notation drop-downs list "Markdown風", "PukiWiki風" and "Text" at indexes 0, 1, 2.
inline TNotation NotationFromIndex(int index) {
  for (const TNotationInfo& info : kNotations)
    if (info.DropDownIndex == index) return info.Notation;
  throw std::out_of_range("Not Impliment. Index=[" + std::to_string(index) + "}");
}

inline int IndexFromNotation(TNotation notation) {
  if (const TNotationInfo* info = FindNotation(notation)) return info->DropDownIndex;
  throw std::out_of_range("Invalid converter. Converter = [" + std::to_string(static_cast<int>(notation)) +
                          "]");
}

}  // namespace brisko
