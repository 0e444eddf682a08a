#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/Value.h"

namespace brisko::script {

// Text helpers of the standard functions, on UTF-16 as scripts see it.
std::u16string formatFloat(double v);
std::u16string trim(const std::u16string& s, bool left, bool right);
std::u16string upperCase(const std::u16string& s);
std::u16string lowerCase(const std::u16string& s);
// Case-insensitive comparison by Unicode case folding; foldText gives the key it compares.
int compareText(const std::u16string& a, const std::u16string& b);
std::u16string foldText(const std::u16string& s);
std::u16string stringReplace(const std::u16string& s, const std::u16string& from, const std::u16string& to,
                             bool all, bool ignoreCase);
std::optional<std::int64_t> parseInteger(const std::u16string& s);
std::optional<double> parseFloat(const std::u16string& s);
std::u16string intToHex(std::int64_t v, std::int64_t digits);
// Delphi-style Format: %d %u %x %s %f %e %g %n %m with index, "-" flag, width and precision.
// Throws std::invalid_argument for a directive that does not fit its argument.
std::u16string formatString(const std::u16string& format, const std::vector<Value>& args);

// Date and time as a number of days since 1899-12-30, the time as its fraction.
double nowAsDateTime();
std::u16string formatDateTime(const std::u16string& format, double dateTime);

}  // namespace brisko::script
