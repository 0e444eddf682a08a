#pragma once

#include <string>

namespace brisko {

// A random (version 4) GUID in upper-case hexadecimal with hyphens, without braces: 36 characters.
std::string NewGuid();

}  // namespace brisko
