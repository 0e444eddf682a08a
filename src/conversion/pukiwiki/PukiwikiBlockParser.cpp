#include "conversion/pukiwiki/PukiwikiBlockParser.h"

#include <algorithm>
#include <utility>

#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "conversion/pukiwiki/PukiwikiTableBuilder.h"
#include "conversion/pukiwiki/PukiwikiText.h"
#include "conversion/pukiwiki/PukiwikiTreeSearch.h"
#include "util/Regex.h"
#include "util/Unicode.h"

namespace brisko {

using pukiwiki::FindAncestor;
using pukiwiki::FindContainer;
using pukiwiki::StartsWith;
using pukiwiki::Trim;
using pukiwiki::TrimLeft;
using pukiwiki::TrimRight;

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::int32_t kMaxLevel = 3;
// Quotes, lists and definitions can alternate without end ("> a", "- b", "> a", ...). Real pages
// stay far below this; deeper markers are kept as text so that every walk up the tree stays short.
constexpr std::size_t kMaxDepth = 96;

const Regex& TableRowRegex() {
  static const Regex regex(R"(^\|.+\|[cCfFhH]?$)");
  return regex;
}

const Regex& AlignedBlockRegex() {
  static const Regex regex(R"(^(LEFT|CENTER|RIGHT):(.*)$)");
  return regex;
}

const Regex& BlockPluginRegex() {
  static const Regex regex(R"(^#([a-zA-Z0-9_]+)(({{.*)|(\((.*)\).*))?$)");
  return regex;
}

const Regex& MultilineOpeningRegex() {
  static const Regex regex(R"({{\s*$)");
  return regex;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether the table row expression matches. On an ASCII line (no line breaks are left in one)
// it is answered from the ends of the line; any other line could hold bytes that are no UTF-8,
// which the expression does not match, so it runs there.
bool IsTableRow(std::string_view line, RegexMatch& match) {
  if (!IsAscii(line)) return TableRowRegex().search(line, match);
  if (line.size() < 3 || line.front() != '|') return false;
  const char last = line.back();
  if (last == '|') return true;
  const bool letter = last == 'c' || last == 'C' || last == 'f' || last == 'F' || last == 'h' || last == 'H';
  return letter && line.size() >= 4 && line[line.size() - 2] == '|';
}

// A block whose text waits for the inline pass.
std::unique_ptr<TWikiNode> Block(TNodeType kind, std::string_view text) {
  return MakeNode(kind, std::string(text), false);
}

std::unique_ptr<TWikiNode> Levelled(TNodeType kind, std::int32_t level) {
  auto node = MakeNode(kind);
  node->NestLevel = level;
  return node;
}

std::unique_ptr<TWikiNode> NewList(TNodeType kind, std::int32_t level) {
  auto list = Levelled(kind, level);
  list->SetAttribute("class", "list" + std::to_string(level));
  return list;
}

}  // namespace

TPukiwikiBlockParser::TPukiwikiBlockParser(TPukiwikiConverter& converter, TWikiNode* parent,
                                           std::string_view source)
    : FConverter(converter), FParent(parent), FCurrent(parent), FLines(source) {}

void TPukiwikiBlockParser::Run() {
  FCurrent = FParent;
  const bool pageRoot = FParent == FConverter.FRoot.get();
  for (FIndex = 0; FLines.Has(FIndex); ++FIndex) {
    FLines.Forget(FIndex);
    // Lines only ever reach the block of FCurrent and its ancestors, so every block of the
    // page before the one FCurrent lies in is complete.
    if (pageRoot) FConverter.RootBlocksDone(FParent->ChildCount() - (FCurrent == FParent ? 0 : 1));
    std::string_view line = FLines[FIndex];
    if (line.empty()) {
      FCurrent = FParent;
      continue;
    }
    if (StartsWith(line, "//")) continue;
    const char first = line.front();
    if (first == '>' && Quote(line)) continue;
    if (first == '<' && EndQuote(line)) continue;
    if (first == '~' && line.size() > 1) {
      ExplicitParagraph(line);
      continue;
    }
    if (StartsWith(line, "----")) {
      HorizontalRule();
      continue;
    }
    if ((first == '-' || first == '+') && ListItem(line)) continue;
    if (first == ':' && line.find('|') != npos && Definition(line)) continue;
    if (first == ' ' || first == '\t') {
      Preformatted(line);
      continue;
    }
    if (first == '*') {
      Heading(line);
      continue;
    }
    if (first == ',') {
      CommaTable();
      continue;
    }
    if (first == '|' && Table(line)) continue;
    if ((first == 'L' || first == 'C' || first == 'R') && AlignedBlock(line)) continue;
    if (first == '#' && BlockPlugin(line)) continue;
    PlainText(line);
  }
}

std::int32_t TPukiwikiBlockParser::Level(std::string_view line, char marker) {
  return static_cast<std::int32_t>(pukiwiki::CappedRunLength(line, marker, 0, kMaxLevel));
}

bool TPukiwikiBlockParser::TooDeep(const TWikiNode* target) {
  std::size_t depth = 0;
  for (const TWikiNode* node = target; node->ParentNode; node = node->ParentNode) {
    if (++depth >= kMaxDepth) return true;
  }
  return false;
}

bool TPukiwikiBlockParser::Quote(std::string_view line) {
  const std::int32_t level = Level(line, '>');
  TWikiNode* target = FindAncestor(FCurrent, {TNodeType::BlockQuote}, level,
                                   {TNodeType::DescriptionDetail, TNodeType::ListItem});
  TWikiNode* quote = target;
  if (target->NodeType != TNodeType::BlockQuote || target->NestLevel != level) {
    if (TooDeep(target)) return false;
    quote = target->AddChild(Levelled(TNodeType::BlockQuote, level));
  }
  std::string_view rest = TrimLeft(line.substr(static_cast<std::size_t>(level)));
  if (!rest.empty() && rest.front() == '~') rest = TrimLeft(rest.substr(1));
  FCurrent = quote->AddChild(Block(TNodeType::Paragraph, rest));
  return true;
}

bool TPukiwikiBlockParser::EndQuote(std::string_view line) {
  if (FindAncestor(FCurrent, {TNodeType::BlockQuote}, 1, {}) == FParent) return false;
  const std::int32_t level = Level(line, '<');
  TWikiNode* quote = FindAncestor(FCurrent, {TNodeType::BlockQuote}, level, {});
  FCurrent = quote->ParentNode ? quote->ParentNode : FParent;
  std::string_view rest = TrimLeft(line.substr(static_cast<std::size_t>(level)));
  if (rest.empty()) return true;
  if (rest.front() == '~') {
    FCurrent = FCurrent->AddChild(Block(TNodeType::Paragraph, TrimLeft(rest.substr(1))));
  } else {
    TNodeType kind = FCurrent->NodeType == TNodeType::ListItem ? TNodeType::Text : TNodeType::Paragraph;
    FCurrent = FCurrent->AddChild(Block(kind, rest));
  }
  return true;
}

void TPukiwikiBlockParser::ExplicitParagraph(std::string_view line) {
  FCurrent = FindContainer(FCurrent)->AddChild(Block(TNodeType::Paragraph, line.substr(1)));
}

void TPukiwikiBlockParser::HorizontalRule() {
  FParent->AddChild(MakeNode(TNodeType::HorizontalRule));
  FCurrent = FParent;
}

bool TPukiwikiBlockParser::ListItem(std::string_view line) {
  const char marker = line.front();
  const std::int32_t level = Level(line, marker);
  const TNodeType kind = marker == '-' ? TNodeType::UnorderedList : TNodeType::OrderedList;
  TWikiNode* target = FindAncestor(FCurrent, {TNodeType::ListItem}, level,
                                   {TNodeType::BlockQuote, TNodeType::DescriptionDetail});
  TWikiNode* list = nullptr;
  TWikiNode* home = target;
  if (target->NodeType == TNodeType::DescriptionDetail) {
    // A list of the detail's own level goes beside its description list.
    if (target->NestLevel == level) home = target->ParentNode->ParentNode;
  } else if (target->NodeType == TNodeType::ListItem && target->NestLevel == level) {
    TWikiNode* oldList = target->ParentNode;
    if (oldList->NodeType == kind) {
      list = oldList;
    } else {
      home = oldList->ParentNode;
    }
  }
  if (!list) {
    if (TooDeep(home)) return false;
    list = home->AddChild(NewList(kind, level));
  }
  TWikiNode* item = list->AddChild(Levelled(TNodeType::ListItem, level));
  std::string_view rest = TrimLeft(line.substr(static_cast<std::size_t>(level)));
  if (!rest.empty() && rest.front() == '~') {
    FCurrent = item->AddChild(Block(TNodeType::Paragraph, rest.substr(1)));
  } else {
    FCurrent = item->AddChild(Block(TNodeType::Text, rest));
  }
  return true;
}

bool TPukiwikiBlockParser::Definition(std::string_view line) {
  const std::int32_t level = Level(line, ':');
  const std::size_t bar = line.find('|');
  std::string_view term =
      Trim(line.substr(static_cast<std::size_t>(level), bar - static_cast<std::size_t>(level)));
  std::string_view detail = line.substr(bar + 1);
  TWikiNode* target = FindAncestor(FCurrent, {TNodeType::DescriptionDetail}, level,
                                   {TNodeType::BlockQuote, TNodeType::ListItem});
  TWikiNode* list = nullptr;
  TWikiNode* home = target;
  if (target->NodeType == TNodeType::DescriptionDetail) {
    if (target->NestLevel == level) list = target->ParentNode;
  } else if (target->NodeType == TNodeType::ListItem && target->NestLevel == level) {
    home = target->ParentNode->ParentNode;
  }
  if (!list) {
    if (TooDeep(home)) return false;
    list = home->AddChild(NewList(TNodeType::DescriptionList, level));
  }
  if (!term.empty()) {
    TWikiNode* termNode = list->AddChild(Levelled(TNodeType::DescriptionTerm, level));
    if (term.front() == '~') {
      termNode->AddChild(Block(TNodeType::Paragraph, TrimLeft(term.substr(1))));
    } else {
      termNode->AddChild(Block(TNodeType::Text, term));
    }
  }
  TWikiNode* detailNode = list->AddChild(Levelled(TNodeType::DescriptionDetail, level));
  FCurrent = detailNode;
  if (!TrimLeft(detail).empty()) {
    if (detail.front() == '~') {
      FCurrent = detailNode->AddChild(Block(TNodeType::Paragraph, TrimLeft(detail.substr(1))));
    } else {
      FCurrent = detailNode->AddChild(Block(TNodeType::Text, TrimLeft(detail)));
    }
  }
  return true;
}

void TPukiwikiBlockParser::Preformatted(std::string_view line) {
  std::string_view content = line.front() == ' ' ? line.substr(1) : line;
  if (FCurrent->NodeType == TNodeType::PreformattedText) {
    FCurrent->Text += "\r\n";
    FCurrent->Text += content;
    return;
  }
  FCurrent = FindContainer(FCurrent)->AddChild(Block(TNodeType::PreformattedText, content));
}

void TPukiwikiBlockParser::Heading(std::string_view line) {
  const std::int32_t level = Level(line, '*');
  auto heading = MakeNode(HeadingType(level + 1));
  FCurrent = FParent;
  std::string_view rest = TrimLeft(line.substr(static_cast<std::size_t>(level)));
  if (!rest.empty() && rest.front() == '~') {
    // A heading that only frames a paragraph gets no anchor.
    heading->AddChild(Block(TNodeType::Paragraph, TrimLeft(rest.substr(1))));
    FParent->AddChild(std::move(heading));
    return;
  }
  heading->Text = rest;
  TWikiNode* added = FParent->AddChild(std::move(heading));
  if (FParent == FConverter.FRoot.get() && FConverter.FGiveIdToHeader) {
    FConverter.AddHeading(added, static_cast<std::int32_t>(FIndex));
  }
}

void TPukiwikiBlockParser::CommaTable() {
  TWikiNode* home = FindContainer(FCurrent);
  FCurrent = home;
  TWikiNode* body = nullptr;
  std::size_t fieldCount = 0;
  std::size_t i = FIndex;
  for (; FLines.Has(i); ++i) {
    std::string_view line = FLines[i];
    if (StartsWith(line, "//")) continue;
    if (line.empty() || line.front() != ',') break;
    std::vector<std::string> fields = TWikiPlugin::SplitArguments(line.substr(1));
    if (!body || fields.size() != fieldCount) {
      FCurrent = home->AddChild(MakeNode(TNodeType::Table));
      body = FCurrent->AddChild(MakeNode(TNodeType::TableBody));
    }
    fieldCount = fields.size();
    TWikiNode* row = body->AddChild(MakeNode(TNodeType::TableRow));
    int span = 1;
    TWikiNode* previous = nullptr;
    for (const std::string& field : fields) {
      std::string_view trimmed = Trim(field);
      if (trimmed == "==") {
        ++span;
        continue;
      }
      if (span > 1) {
        if (previous) previous->SetAttribute("colspan", std::to_string(span));
        span = 1;
      }
      previous = row->AddChild(Block(TNodeType::TableDataCell, trimmed));
      if (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
        const bool centred = field.back() == ' ' || field.back() == '\t';
        previous->SetAttribute("style", centred ? "text-align:center" : "text-align:right");
      }
    }
    if (span > 1 && previous) previous->SetAttribute("colspan", std::to_string(span));
  }
  FIndex = i - 1;
}

bool TPukiwikiBlockParser::Table(std::string_view line) {
  RegexMatch match(TableRowRegex());
  if (!IsTableRow(line, match)) return false;
  const auto bars = std::count(line.begin(), line.end(), '|');
  std::vector<std::string_view> rows{line};
  for (std::size_t i = FIndex + 1; FLines.Has(i); ++i) {
    std::string_view next = FLines[i];
    if (StartsWith(next, "//")) continue;
    if (std::count(next.begin(), next.end(), '|') != bars || !IsTableRow(next, match)) break;
    rows.push_back(next);
    FIndex = i;
  }
  TPukiwikiTableBuilder::Build(FCurrent, rows);
  return true;
}

bool TPukiwikiBlockParser::AlignedBlock(std::string_view line) {
  std::string_view align;
  for (std::string_view word : {"LEFT", "CENTER", "RIGHT"}) {
    if (line.size() > word.size() && StartsWith(line, word) && line[word.size()] == ':') align = word;
  }
  if (align.empty()) return false;
  std::string_view rest = line.substr(align.size() + 1);
  if (!IsAscii(rest)) {
    // The rest must be UTF-8 for the expression to take the line.
    const Regex& regex = AlignedBlockRegex();
    RegexMatch match(regex);
    if (!regex.search(line, match)) return false;
  }
  rest = TrimLeft(rest);
  if (rest.empty()) return true;
  FCurrent = FindContainer(FCurrent)->AddChild(Block(TNodeType::Division, rest));
  FCurrent->SetAttribute("style", "text-align:" + unicode::asciiLower(align));
  return true;
}

bool TPukiwikiBlockParser::BlockPlugin(std::string_view line) {
  const TWikiPlugins* plugins = FConverter.FWikiPlugins;
  if (!plugins) return false;
  // The expression's name is the whole run of name characters, so a line naming no plugin
  // is turned down before the expression runs.
  std::size_t nameEnd = 1;
  while (nameEnd < line.size() && pukiwiki::IsNameChar(line[nameEnd])) ++nameEnd;
  auto found = plugins->find(unicode::asciiLower(line.substr(1, nameEnd - 1)));
  if (found == plugins->end() || !found->second) return false;
  const Regex& regex = BlockPluginRegex();
  RegexMatch match(regex);
  if (!regex.search(line, match)) return false;
  const TWikiPlugin& plugin = *found->second;

  std::string_view arguments = match.matched(2) ? TrimRight(match.str(2)) : std::string_view();
  std::string body;
  std::size_t last = FIndex;
  if (!arguments.empty() && MultilineOpeningRegex().matches(line)) {
    std::size_t end = FindBodyEnd(FIndex + 1);
    if (end == npos) return false;
    for (std::size_t i = FIndex + 1; i < end; ++i) {
      if (i > FIndex + 1) body += "\r\n";
      body += FLines[i];
    }
    last = end;
  }
  std::string argumentString;
  if (std::size_t open = arguments.find('('); open != npos) {
    if (std::size_t close = arguments.find(')', open + 1); close != npos) {
      argumentString = arguments.substr(open + 1, close - open - 1);
    }
  }
  FCurrent = FindContainer(FCurrent);
  if (plugin.ParseMultiline()) body = FConverter.ConvertBlock(body);
  FCurrent =
      FCurrent->AddChild(Block(TNodeType::Raw, plugin.ExecuteMultiline(argumentString, body) + "\r\n"));
  FIndex = last;
  return true;
}

std::size_t TPukiwikiBlockParser::FindBodyEnd(std::size_t from) {
  if (FBodyEndKnown && from >= FBodyEndFrom && from <= FBodyEnd) return FBodyEnd;
  FBodyEndKnown = true;
  FBodyEndFrom = from;
  FBodyEnd = npos;
  for (std::size_t i = from; FLines.Has(i); ++i) {
    if (StartsWith(FLines[i], "}}")) {
      FBodyEnd = i;
      break;
    }
  }
  return FBodyEnd;
}

void TPukiwikiBlockParser::PlainText(std::string_view line) {
  const TNodeType kind = FCurrent->NodeType;
  if (kind == TNodeType::Raw || kind == TNodeType::PreformattedText || kind == TNodeType::Table) {
    FCurrent = FindContainer(FCurrent);
  }
  if (FCurrent == FParent || FCurrent->NodeType == TNodeType::BlockQuote) {
    FCurrent = FCurrent->AddChild(MakeNode(TNodeType::Paragraph));
  }
  pukiwiki::AppendLine(FCurrent->Text, TrimLeft(line));
}

}  // namespace brisko
