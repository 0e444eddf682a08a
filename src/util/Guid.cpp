/*
 * Draws random hexadecimal digits, then overwrites two of them with the version and variant marks.
 */
#include "util/Guid.h"

#include <random>

namespace brisko {

std::string NewGuid() {
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string guid;
  for (int group : {8, 4, 4, 4, 12}) {
    if (!guid.empty()) guid += '-';
    for (int i = 0; i < group; ++i) guid += kHex[digit(generator)];
  }
  guid[14] = '4';
  // 8 plus 0 to 3 gives 8, 9, A or B.
  guid[19] = kHex[8 + (digit(generator) & 3)];
  return guid;
}

}  // namespace brisko
