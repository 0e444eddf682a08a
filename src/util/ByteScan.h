#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {

// Bytes tested at a time by the scans below.
constexpr std::size_t kByteBlock = 16;

// A mask of the kByteBlock bytes from `data` on: bit i is set where data[i] is one of `Set`.
template <char... Set>
unsigned ByteMask(const char* data) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < kByteBlock; ++i) mask |= static_cast<unsigned>(((data[i] == Set) || ...)) << i;
  return mask;
#endif
}

// Position of the first byte at or after `from` that is one of `Set`, or the text's size.
// Sixteen bytes are tested at a time: the scans of escaping, references and line breaks
// pass long stretches of ordinary text.
template <char... Set>
std::size_t FindAnyByte(std::string_view text, std::size_t from) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  for (; i + kByteBlock <= size; i += kByteBlock) {
    if (const unsigned mask = ByteMask<Set...>(data + i))
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  for (; i < size; ++i) {
    if (((data[i] == Set) || ...)) return i;
  }
  return size;
}

}  // namespace brisko
