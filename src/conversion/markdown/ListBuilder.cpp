#include "conversion/markdown/ListBuilder.h"

#include "conversion/markdown/BlockLines.h"

namespace brisko::markdown {

namespace {

bool MatchMarker(std::string_view line, bool ordered, TListMarker& marker) {
  return ordered ? MatchOrderedMarker(line, marker) : MatchBulletMarker(line, marker);
}

// "^ *[-+*] " and "^ *[0-9]{1,9}\. " at any indentation.
bool LooksLikeListItem(std::string_view line) {
  std::size_t i = Indentation(line);
  if (i + 1 < line.size() && (line[i] == '-' || line[i] == '+' || line[i] == '*') && line[i + 1] == ' ') return true;
  std::size_t digits = i;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  std::size_t count = digits - i;
  return count >= 1 && count <= 9 && digits + 1 < line.size() && line[digits] == '.' && line[digits + 1] == ' ';
}

bool StartsOtherBlock(std::string_view line) {
  std::string_view rest;
  TFence fence;
  std::string_view content;
  return LooksLikeListItem(line) || MatchBlockQuote(line, rest) || MatchFence(line, fence) ||
         (MatchAtxHeading(line, content) > 0 && !content.empty());
}

// The text after the marker and at most one space.
std::string_view ItemText(std::string_view line, const TListMarker& marker) {
  std::size_t i = marker.MarkerEnd;
  if (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

void AddLine(std::string& text, std::string_view line) {
  if (text.empty()) {
    text = line;
    return;
  }
  text += "\r\n";
  text += line;
}

}  // namespace

TListLines CollectListLines(const std::vector<std::string_view>& lines, std::size_t start,
                            const std::string& firstLine, bool ordered) {
  TListMarker first;
  MatchMarker(firstLine, ordered, first);
  std::size_t spaces = 0;
  while (first.MarkerEnd + spaces < firstLine.size() && firstLine[first.MarkerEnd + spaces] == ' ') ++spaces;
  std::size_t column = first.MarkerEnd + (spaces <= 4 ? spaces : 1);

  TListLines result;
  result.Lines.push_back(firstLine);
  std::size_t i = start + 1;
  for (; i < lines.size(); ++i) {
    std::string line = ExpandTabs(lines[i]);
    if (IsBlankOrSpaceLine(line)) {
      result.Lines.emplace_back();
      continue;
    }
    if (Indentation(line) >= column) {
      result.Lines.push_back(std::move(line));
      continue;
    }
    TListMarker marker;
    if (MatchMarker(line, ordered, marker)) {
      if (marker.Mark != first.Mark || IsThematicBreak(line)) break;
      if (marker.MarkerEnd < line.size() && line[marker.MarkerEnd] != ' ') break;
      result.Lines.push_back(std::move(line));
      continue;
    }
    if (result.Lines.back().empty() || StartsOtherBlock(line)) break;
    result.Lines.push_back(std::move(line));
  }
  // A trailing empty line is given back: it ends the block that holds the list.
  result.Next = result.Lines.back().empty() ? i - 1 : i;
  return result;
}

TListItems BuildListItems(const std::vector<std::string>& collected, bool ordered) {
  std::size_t count = collected.size();
  while (count > 1 && collected[count - 1].empty()) --count;

  TListItems items;
  TListMarker marker;
  MatchMarker(collected[0], ordered, marker);
  std::string_view firstText = ItemText(collected[0], marker);
  std::size_t leading = Indentation(firstText);
  std::size_t gap = leading + 2 < 6 ? leading + 2 : 2;
  std::size_t indent = marker.Indent;
  std::size_t digits = marker.Digits;
  auto offset = [&] { return indent + (ordered ? digits : 0) + gap; };

  std::string text(firstText);
  std::size_t j = 1;
  while (j < count && collected[j].empty()) ++j;
  bool afterSkipped = j > 1;
  for (; j < count; ++j) {
    const std::string& line = collected[j];
    if (line.empty()) {
      AddLine(text, "");
      continue;
    }
    TListMarker next;
    bool isMarker = MatchMarker(line, ordered, next);
    if (isMarker && Indentation(line) < offset()) {
      if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text += "\r\n";
      items.Texts.push_back(std::move(text));
      if (collected[j - 1].empty()) items.Loose = true;
      text = std::string(ItemText(line, next));
      indent = next.Indent;
      digits = next.Digits;
    } else if (isMarker) {
      std::size_t cut = offset();
      if (ordered) digits = next.Digits;
      AddLine(text, std::string_view(line).substr(cut));
    } else {
      std::size_t cut = std::min(Indentation(line), offset());
      if (afterSkipped) AddLine(text, "");
      AddLine(text, std::string_view(line).substr(cut));
    }
    afterSkipped = false;
  }
  if (!text.empty()) {
    if (text.back() == '\n' || text.back() == '\r') text += "\r\n";
    items.Texts.push_back(std::move(text));
  }
  return items;
}

}  // namespace brisko::markdown
