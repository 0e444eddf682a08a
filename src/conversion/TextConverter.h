#pragma once

#include <string>

#include "conversion/WikiConverter.h"

namespace brisko {

// Plain text: one pre element, the text escaped, web addresses turned into links.
class TTextConverter : public TWikiConverter {
 protected:
  void Parse(const std::string& text) override;
  void ParseHeadings(const std::string& text) override;
};

}  // namespace brisko
