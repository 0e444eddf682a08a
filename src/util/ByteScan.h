#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {

// Position of the first byte at or after `from` that is one of `Set`, or the text's size.
// Sixteen bytes are tested at a time: the scans of escaping, references and line breaks
// pass long stretches of ordinary text.
template <char... Set>
std::size_t FindAnyByte(std::string_view text, std::size_t from) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set)))), ...);
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i) {
    if (((data[i] == Set) || ...)) return i;
  }
  return size;
}

}  // namespace brisko
