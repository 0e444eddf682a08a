#include "wiki/ConverterFactory.h"

#include <stdexcept>
#include <string>

#include "conversion/TextConverter.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace brisko {

std::unique_ptr<TWikiConverter> CreateConverter(TNotation notation) {
  switch (notation) {
    case TNotation::Text:
      return std::make_unique<TTextConverter>();
    case TNotation::Markdown:
      return std::make_unique<TMarkdownConverter>();
    case TNotation::Pukiwiki:
      return std::make_unique<TPukiwikiConverter>();
  }
  throw std::invalid_argument("Invalid converter. Converter = [" +
                              std::to_string(static_cast<int>(notation)) + "]");
}

}  // namespace brisko
