#pragma once

#include <memory>

#include "conversion/WikiConverter.h"
#include "storage/Notation.h"

namespace brisko {

// A new converter for the notation, or null while that notation has no converter in this build.
std::unique_ptr<TWikiConverter> CreateConverter(TNotation notation);

}  // namespace brisko
