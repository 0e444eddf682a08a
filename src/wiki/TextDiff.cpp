/*
 * Compares two texts as lists of tokens, either lines or words. The splitters return views into
 * the input, Script turns two such lists into one op per token, and the public functions replay
 * the ops with an index for each side: Equal advances both, Delete the old one, Insert the new
 * one. The results hold copies, so they may outlive the texts.
 */
#include "wiki/TextDiff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace brisko {
namespace {

// Beyond this many differences the shortest edit is not searched for: its cost grows with the square.
constexpr int kMaxEdits = 2000;

// A break at the end adds no empty line: "a", CR LF, "b", LF gives a and b, and an empty text
// gives no lines. Texts that differ only in the kind of line break therefore compare as equal.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsSpaceByte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Each token has at least one byte, and the tokens joined together give the text again, which lets
// DiffWords rebuild both sides. "ab, c" becomes "ab", ",", " " and "c".
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t end = i + 1;
    if (IsWordByte(c)) {
      while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
    } else if (IsSpaceByte(c)) {
      while (end < text.size() && IsSpaceByte(static_cast<unsigned char>(text[end]))) ++end;
    } else if (c >= 0x80) {
      // One UTF-8 character: its continuation bytes belong to it.
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The edit script between two token lists, as one op per token (Delete for `a`, Insert for `b`).
std::vector<TDiffOp> Script(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  // Tokens become numbers so that comparing them is cheap.
  std::unordered_map<std::string_view, int> ids;
  // A token gets the next free number when first seen and keeps it in both lists: x y against y z
  // becomes 0 1 against 1 2.
  std::vector<int> x(a.size()), y(b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    x[i] = ids.emplace(a[i], static_cast<int>(ids.size())).first->second;
  for (std::size_t i = 0; i < b.size(); ++i)
    y[i] = ids.emplace(b[i], static_cast<int>(ids.size())).first->second;

  // Equal tokens at both ends are set aside first, so the search covers only the part that
  // differs.
  std::size_t prefix = 0;
  while (prefix < x.size() && prefix < y.size() && x[prefix] == y[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The limits keep the suffix from overlapping the prefix. For "a" against "a a" the prefix takes
  // the only old token and the suffix stays 0.
  while (suffix < x.size() - prefix && suffix < y.size() - prefix &&
         x[x.size() - 1 - suffix] == y[y.size() - 1 - suffix])
    ++suffix;
  const int n = static_cast<int>(x.size() - prefix - suffix);
  const int m = static_cast<int>(y.size() - prefix - suffix);
  auto X = [&](int i) { return x[prefix + static_cast<std::size_t>(i)]; };
  auto Y = [&](int j) { return y[prefix + static_cast<std::size_t>(j)]; };

  std::vector<TDiffOp> middle;
  // Myers' greedy search, keeping each round's furthest points to walk back from.
  const int maxD = std::min(n + m, kMaxEdits);
  // Diagonals run from -maxD to maxD and their neighbours are read too, so the offset shifts
  // -maxD-1 to index 0.
  const int offset = maxD + 1;
  std::vector<int> v(static_cast<std::size_t>(2 * maxD + 3), 0);
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= maxD && found < 0; ++d) {
    // Diagonal k is i - j, and v holds the furthest i reached on it. Each edit moves to a
    // neighbouring diagonal, so round d reaches only every second one.
    for (int k = -d; k <= d; k += 2) {
      int i;
      // Comes from k+1 by an insertion, which keeps i, or from k-1 by a deletion, which adds 1,
      // whichever starts further along. Round 0 reads the zero at k = 1 and so starts at the
      // origin.
      if (k == -d || (k != d && v[static_cast<std::size_t>(offset + k - 1)] <
                                    v[static_cast<std::size_t>(offset + k + 1)]))
        i = v[static_cast<std::size_t>(offset + k + 1)];
      else
        i = v[static_cast<std::size_t>(offset + k - 1)] + 1;
      int j = i - k;
      while (i < n && j < m && X(i) == Y(j)) ++i, ++j;
      v[static_cast<std::size_t>(offset + k)] = i;
      if (i >= n && j >= m) {
        found = d;
        break;
      }
    }
    // Round d keeps 2d+1 values. At 2000 edits that makes 2001 squared, about 4 million ints,
    // which is what the limit bounds.
    trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
  }
  if (found < 0) {
    middle.assign(static_cast<std::size_t>(n), TDiffOp::Delete);
    middle.insert(middle.end(), static_cast<std::size_t>(m), TDiffOp::Insert);
  } else {
    int i = n, j = m;
    for (int d = found; d > 0; --d) {
      const std::vector<int>& prev = trace[static_cast<std::size_t>(d - 1)];  // indexes -(d-1)..(d-1)
      auto at = [&](int k) { return prev[static_cast<std::size_t>(k + d - 1)]; };
      const int k = i - j;
      // Must make the same choice as the search did. The neighbours it compares were last set in
      // round d-1, so the saved slice still has them.
      const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
      const int prevK = down ? k + 1 : k - 1;
      const int prevI = at(prevK);
      const int prevJ = prevI - prevK;
      // Steps back over the equal tokens that followed this round's edit, until just that edit is
      // left.
      while (i > (down ? prevI : prevI + 1) && j > (down ? prevJ + 1 : prevJ)) {
        middle.push_back(TDiffOp::Equal);
        --i, --j;
      }
      middle.push_back(down ? TDiffOp::Insert : TDiffOp::Delete);
      if (down)
        --j;
      else
        --i;
    }
    while (i > 0 && j > 0) {
      middle.push_back(TDiffOp::Equal);
      --i, --j;
    }
    std::reverse(middle.begin(), middle.end());
  }
  std::vector<TDiffOp> script(prefix, TDiffOp::Equal);
  script.insert(script.end(), middle.begin(), middle.end());
  script.insert(script.end(), suffix, TDiffOp::Equal);
  return script;
}

}  // namespace

std::vector<TDiffLine> DiffLines(std::string_view before, std::string_view after) {
  const auto a = SplitLines(before);
  const auto b = SplitLines(after);
  std::vector<TDiffLine> lines;
  int i = 0, j = 0;
  for (TDiffOp op : Script(a, b)) {
    switch (op) {
      case TDiffOp::Equal:
        lines.push_back({op, std::string(a[static_cast<std::size_t>(i)]), i, j});
        ++i, ++j;
        break;
      case TDiffOp::Delete:
        lines.push_back({op, std::string(a[static_cast<std::size_t>(i)]), i, -1});
        ++i;
        break;
      case TDiffOp::Insert:
        lines.push_back({op, std::string(b[static_cast<std::size_t>(j)]), -1, j});
        ++j;
        break;
    }
  }
  return lines;
}

std::vector<TDiffSpan> DiffWords(std::string_view before, std::string_view after) {
  const auto a = SplitWords(before);
  const auto b = SplitWords(after);
  std::vector<TDiffSpan> spans;
  std::size_t i = 0, j = 0;
  for (TDiffOp op : Script(a, b)) {
    // An equal token is taken from the old side, so the new side's index has to be advanced
    // separately.
    std::string_view word = op == TDiffOp::Insert ? b[j++] : a[i++];
    if (op == TDiffOp::Equal) ++j;
    if (!spans.empty() && spans.back().Op == op)
      spans.back().Text += word;
    else
      spans.push_back({op, std::string(word)});
  }
  return spans;
}

TDiffStats CountLineChanges(std::string_view before, std::string_view after) {
  TDiffStats stats;
  for (TDiffOp op : Script(SplitLines(before), SplitLines(after))) {
    // A replaced line counts on both sides, as one added and one removed.
    if (op == TDiffOp::Insert) ++stats.Added;
    if (op == TDiffOp::Delete) ++stats.Removed;
  }
  return stats;
}

}  // namespace brisko
