#include "storage/LiteralSearch.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {
namespace {

bool IsAsciiLetter(unsigned char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26u; }

unsigned char Lower(unsigned char c) { return IsAsciiLetter(c) ? static_cast<unsigned char>(c | 0x20) : c; }

// A rough guess at how often a byte occurs in page texts, lower is rarer: the two rarest bytes of
// the word are the ones every position of the text is first tested on.
struct TCommonness {
  unsigned char Of[256];
  constexpr TCommonness() : Of() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
      const int lower = letter ? (c | 0x20) : c;
      int rank = 1;
      if (letter || (c >= '0' && c <= '9') || c == '\n' || c == '\r') rank = 2;
      // Japanese starts nearly every character with one of a few bytes; the bytes that follow vary.
      if (c >= 0x80 && c <= 0xBF) rank = 2;
      if (c >= 0xE3 && c <= 0xE9) rank = 3;
      for (char frequent : {' ', 'e', 't', 'a', 'o', 'i', 'n', 's', 'h', 'r'})
        if (lower == frequent) rank = 3;
      Of[c] = static_cast<unsigned char>(rank);
    }
  }
};
constexpr TCommonness kCommonness;

int Commonness(unsigned char c) { return kCommonness.Of[c]; }

bool EqualAt(const unsigned char* at, const unsigned char* word, std::size_t n, bool matchCase) {
  if (matchCase) return std::memcmp(at, word, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(at[i]) != word[i]) return false;
  return true;
}

}  // namespace

bool ContainsLiteral(std::string_view text, std::string_view word, bool matchCase) {
  const std::size_t n = word.size();
  if (n == 0) return true;
  if (text.size() < n) return false;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t last = text.size() - n;  // the last position a match can start at
  unsigned char folded[256];
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word.data());
  if (!matchCase) {
    if (n > sizeof folded) {
      // Long words are rare: fold them piecewise through the plain scan below.
      for (std::size_t p = 0; p <= last; ++p) {
        std::size_t i = 0;
        while (i < n && Lower(t[p + i]) == Lower(w[i])) ++i;
        if (i == n) return true;
      }
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) folded[i] = Lower(w[i]);
    w = folded;
  }
  // The two rarest positions of the word; a one-byte word tests its only byte twice.
  std::size_t a = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (Commonness(w[i]) < Commonness(w[a])) a = i;
  std::size_t b = a == 0 ? n - 1 : 0;
  for (std::size_t i = 0; i < n; ++i)
    if (i != a && Commonness(w[i]) < Commonness(w[b])) b = i;
  std::size_t p = 0;
#if defined(__SSE2__)
  // Folding a letter sets bit 0x20, which OR-ing does to both of its cases and to nothing else
  // that compares equal afterwards; any other byte is compared as it is.
  const bool foldA = !matchCase && IsAsciiLetter(w[a]);
  const bool foldB = !matchCase && IsAsciiLetter(w[b]);
  const __m128i orA = _mm_set1_epi8(static_cast<char>(foldA ? 0x20 : 0));
  const __m128i orB = _mm_set1_epi8(static_cast<char>(foldB ? 0x20 : 0));
  const __m128i byteA = _mm_set1_epi8(static_cast<char>(w[a]));
  const __m128i byteB = _mm_set1_epi8(static_cast<char>(w[b]));
  for (; p + 16 <= last + 1; p += 16) {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + a));
    const __m128i bt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + b));
    const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(at, orA), byteA),
                                      _mm_cmpeq_epi8(_mm_or_si128(bt, orB), byteB));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    while (mask) {
      const std::size_t at0 = p + static_cast<std::size_t>(__builtin_ctz(mask));
      if (EqualAt(t + at0, w, n, matchCase)) return true;
      mask &= mask - 1;
    }
  }
#endif
  for (; p <= last; ++p)
    if (EqualAt(t + p, w, n, matchCase)) return true;
  return false;
}

}  // namespace brisko
