#pragma once

#include <memory>

#include "conversion/WikiConverter.h"
#include "storage/Notation.h"

namespace brisko {

// A new converter for the notation; any other value raises std::invalid_argument
// "Invalid converter. Converter = [n]".
std::unique_ptr<TWikiConverter> CreateConverter(TNotation notation);

}  // namespace brisko
