#pragma once

#include <string_view>

namespace brisko {

// The tab width typed into the settings: a whole number kept within 1 to 256; any other
// text keeps `current`.
int TabWidthFromText(std::string_view text, int current);

}  // namespace brisko
