#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace brisko {

enum class TIoStep { Continue, Cancel };

// Told before each file of an import or export: how many files are done, how many there are and
// the file about to be handled. Answering Cancel stops the run before that file; what was
// written before stays written. A run that went through is told once more with done == total and
// an empty file; that answer is not asked for.
using TIoProgress = std::function<TIoStep(std::size_t done, std::size_t total, const std::string& file)>;

}  // namespace brisko
