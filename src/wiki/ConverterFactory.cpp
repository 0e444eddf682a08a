#include "wiki/ConverterFactory.h"

#include <stdexcept>
#include <string>

#include "conversion/TextConverter.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "wiki/Notation.h"

namespace brisko {

std::unique_ptr<TWikiConverter> CreateTextConverter() { return std::make_unique<TTextConverter>(); }
std::unique_ptr<TWikiConverter> CreateMarkdownConverter() { return std::make_unique<TMarkdownConverter>(); }
std::unique_ptr<TWikiConverter> CreatePukiwikiConverter() { return std::make_unique<TPukiwikiConverter>(); }

std::unique_ptr<TWikiConverter> CreateConverter(TNotation notation) {
  if (const TNotationInfo* info = FindNotation(notation)) return info->CreateConverter();
  throw std::invalid_argument("Invalid converter. Converter = [" +
                              std::to_string(static_cast<int>(notation)) + "]");
}

}  // namespace brisko
