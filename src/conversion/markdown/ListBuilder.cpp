/*
 * Turns a run of lines that begins with a list marker into item texts, in two passes.
 * CollectListLines finds how far the list reaches by comparing each line's indentation and marker
 * with the first line's. BuildListItems then walks the collected lines, starts an item at each
 * marker that is not nested and strips the indentation that belongs to the item. Both passes need
 * the same `ordered` value and a first line that carries a marker. The items are views, so the
 * collected lines must outlive them.
 */
#include "conversion/markdown/ListBuilder.h"

#include <algorithm>

namespace brisko::markdown {

namespace {

bool MatchMarker(const TBlockLine& line, bool ordered, TListMarker& marker) {
  if (ordered) return line.Kind == TLineKind::Digit && MatchOrderedMarker(line.Text, marker);
  return line.MayBeBullet() && MatchBulletMarker(line.Text, marker);
}

// "^ *[-+*] " and "^ *[0-9]{1,9}\. " at any indentation.
bool LooksLikeListItem(const TBlockLine& line) {
  std::string_view text = line.Text;
  std::size_t i = line.Indent;
  if (i + 1 < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == '*') && text[i + 1] == ' ')
    return true;
  std::size_t digits = i;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::size_t count = digits - i;
  return count >= 1 && count <= 9 && digits + 1 < text.size() && text[digits] == '.' &&
         text[digits + 1] == ' ';
}

// Asked about a line that is indented less than the first item's text and has no marker of this
// list's kind. True ends the list; false lets the line continue the item's text. A marker of the
// other kind counts, so "1. x" ends a bullet list.
bool StartsOtherBlock(const TBlockLine& line) {
  if (LooksLikeListItem(line)) return true;
  TFence fence;
  std::string_view content;
  switch (line.Kind) {
    case TLineKind::Quote:
      return true;
    case TLineKind::Fence:
      return MatchFence(line.Text, fence);
    case TLineKind::Hash:
      return MatchAtxHeading(line.Text, content) > 0 && !content.empty();
    default:
      return false;
  }
}

// The text after the marker and at most one space.
std::string_view ItemText(std::string_view line, const TListMarker& marker) {
  std::size_t i = marker.MarkerEnd;
  if (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

struct TItemRange {
  std::size_t Begin = 0;
  std::size_t Count = 0;
  bool EndsWithBreak = false;
};

// The lines of one item as they are gathered at the end of `lines`: an item whose only line
// is empty has no text yet, and its next line takes the place of the empty one.
class TItemText {
 public:
  explicit TItemText(std::vector<std::string_view>& lines) : FLines(lines) {}
  void Start(std::string_view line) {
    FBegin = FLines.size();
    FLines.push_back(line);
  }
  bool Empty() const { return FLines.size() - FBegin == 1 && FLines.back().empty(); }
  void Add(std::string_view line) {
    if (Empty())
      FLines.back() = line;
    else
      FLines.push_back(line);
  }
  TItemRange Finish() {
    if (Empty()) {
      // Removes the placeholder line, so an item without text leaves nothing behind in the shared
      // vector.
      FLines.pop_back();
      return TItemRange{FBegin, 0, false};
    }
    std::size_t count = FLines.size() - FBegin;
    return TItemRange{FBegin, count, count > 1 && FLines.back().empty()};
  }

 private:
  std::vector<std::string_view>& FLines;
  std::size_t FBegin = 0;
};

}  // namespace

TListLines CollectListLines(TLevelLines& lines, std::size_t start, std::string_view firstLine, bool ordered) {
  TListLines result;
  result.Lines.reserve(std::min<std::size_t>(lines.size() - start, 16));  // most lists are short
  result.Lines.push_back(ClassifyLine(firstLine));
  TListMarker first;
  MatchMarker(result.Lines[0], ordered, first);
  std::size_t spaces = 0;
  while (first.MarkerEnd + spaces < firstLine.size() && firstLine[first.MarkerEnd + spaces] == ' ') ++spaces;
  // The column where the first item's text begins. "-   a" gives 1 + 3 = 4; six spaces after the
  // mark give 1 + 1 = 2, and the other five stay in the text as its own indentation.
  std::size_t column = first.MarkerEnd + (spaces <= 4 ? spaces : 1);

  const TBlockLine blank{{}, 0, TLineKind::Empty};
  std::size_t i = start + 1;
  for (; i < lines.size(); ++i) {
    const TBlockLine& line = lines[i];
    if (line.IsBlank()) {
      result.Lines.push_back(blank);
      continue;
    }
    if (line.Indent >= column) {
      result.Lines.push_back(line);
      continue;
    }
    TListMarker marker;
    if (MatchMarker(line, ordered, marker)) {
      // A different mark starts a new list, and "* * *" is a rule although it also begins like a
      // bullet.
      if (marker.Mark != first.Mark || IsThematicBreak(line.Text)) break;
      if (marker.MarkerEnd < line.Text.size() && line.Text[marker.MarkerEnd] != ' ') break;
      result.Lines.push_back(line);
      continue;
    }
    // After an empty line only indented text or another marker keeps the list going; directly
    // below text, a less indented line still belongs to the item.
    if (result.Lines.back().Text.empty() || StartsOtherBlock(line)) break;
    result.Lines.push_back(line);
  }
  // A trailing empty line is given back: it ends the block that holds the list.
  result.Next = result.Lines.back().Text.empty() ? i - 1 : i;
  return result;
}

TListItems BuildListItems(const std::vector<TBlockLine>& collected, bool ordered) {
  std::size_t count = collected.size();
  while (count > 1 && collected[count - 1].Text.empty()) --count;

  TListItems items;
  items.Lines.reserve(count);  // an item line for each collected line at most
  TListMarker marker;
  MatchMarker(collected[0], ordered, marker);
  std::string_view firstText = ItemText(collected[0].Text, marker);
  std::size_t leading = Indentation(firstText);
  // Width of the mark, the space ItemText removed and the spaces left over: "-   a" leaves two, so
  // 4. With four or more left it is 2. Measured on the first item and used for every later one.
  std::size_t gap = leading + 2 < 6 ? leading + 2 : 2;
  std::size_t indent = marker.Indent;
  std::size_t digits = marker.Digits;
  auto offset = [&] { return indent + (ordered ? digits : 0) + gap; };

  std::vector<TItemRange> ranges;
  ranges.reserve(count);
  TItemText text(items.Lines);
  text.Start(firstText);
  std::size_t j = 1;
  while (j < count && collected[j].Text.empty()) ++j;
  // Empty lines right after the first line are skipped here, and one is put back below if plain
  // text follows them.
  bool afterSkipped = j > 1;
  for (; j < count; ++j) {
    const TBlockLine& line = collected[j];
    if (line.Text.empty()) {
      text.Add({});
      continue;
    }
    TListMarker next;
    bool isMarker = MatchMarker(line, ordered, next);
    // A marker left of the current item's text is a sibling. After "- a", the line " - b" (indent
    // 1 < 2) starts an item and moves the offset to 3, so "  - c" is a sibling too.
    if (isMarker && line.Indent < offset()) {
      ranges.push_back(text.Finish());
      if (collected[j - 1].Text.empty()) items.Loose = true;
      text.Start(ItemText(line.Text, next));
      indent = next.Indent;
      digits = next.Digits;
    } else if (isMarker) {
      // Taken before `digits` changes, because offset() reads `digits` by reference.
      std::size_t cut = offset();
      if (ordered) digits = next.Digits;
      text.Add(line.Text.substr(cut));
    } else {
      // A continuation line may be indented less than the item's text; it then loses just the
      // indentation it has.
      std::size_t cut = std::min<std::size_t>(line.Indent, offset());
      if (afterSkipped) text.Add({});
      text.Add(line.Text.substr(cut));
    }
    afterSkipped = false;
  }
  if (!text.Empty()) ranges.push_back(text.Finish());
  // The ranges become views only now that the vector of lines is complete.
  const TLineSpan lines = items.Lines;
  items.Items.reserve(ranges.size());
  for (const TItemRange& range : ranges) {
    items.Items.push_back(TBlockLines{lines.subspan(range.Begin, range.Count), range.EndsWithBreak});
  }
  return items;
}

}  // namespace brisko::markdown
