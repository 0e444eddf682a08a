#pragma once

#include <string>

#include "conversion/WikiConverter.h"
#include "conversion/markdown/MarkdownConverter.h"

namespace brisko::test {

// Page text with "\n" line ends turned into the CR LF the converter writes.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

inline std::string Markdown(const std::string& text, const TPageList* pages = nullptr) {
  TMarkdownConverter converter;
  converter.SetPageList(pages);
  return converter.WikiToHtml(text);
}

struct TCase {
  const char* Name;
  const char* Input;     // "\n" line ends
  const char* Expected;  // "\n" for CR LF
};

}  // namespace brisko::test
