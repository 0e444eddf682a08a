#include "conversion/WikiConverter.h"
#include "conversion/HtmlEscape.h"
#include "conversion/TextLines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace brisko {

namespace {

// The footnote collection lives for one parse only, also when the parse throws.
class FootnoteRelease {
 public:
  explicit FootnoteRelease(std::unique_ptr<TFootnote>& footnote) : footnote_(footnote) {}
  ~FootnoteRelease() { footnote_.reset(); }
  FootnoteRelease(const FootnoteRelease&) = delete;
  FootnoteRelease& operator=(const FootnoteRelease&) = delete;

 private:
  // A reference to the owner's pointer, because the collection is created only after this object,
  // during the parse.
  std::unique_ptr<TFootnote>& footnote_;
};

// Cuts control characters as well as blanks. The unsigned comparison keeps UTF-8 bytes from 0x80
// up, which a signed char would make negative and so count as blanks.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// How finished root blocks are used during one parse; back to keeping them afterwards, also
// when the parse throws.
class TWikiConverter::TRootUseScope {
 public:
  TRootUseScope(TWikiConverter& converter, TRootUse use) : converter_(converter) { converter.FRootUse = use; }
  ~TRootUseScope() {
    converter_.FRootUse = TRootUse::Keep;
    // The stream refers to the root, which stays available after the parse and may be replaced by
    // the next one, so the stream must not outlive this scope.
    converter_.FStream.reset();
  }
  TRootUseScope(const TRootUseScope&) = delete;
  TRootUseScope& operator=(const TRootUseScope&) = delete;

 private:
  TWikiConverter& converter_;
};

TWikiConverter::~TWikiConverter() = default;

std::string TWikiConverter::WikiToHtml(const std::string& text) {
  FRoot.reset();
  TRootUseScope scope(*this, TRootUse::Write);
  // Pages grow by about a third as HTML. A large one gets room for heavy markup (tables and
  // notes nearly treble a page): reserved memory costs nothing until written, while a large
  // buffer that moves is briefly held twice.
  const bool large = text.size() >= (std::size_t{1} << 20);
  // A text of 3000 bytes reserves 3000 + 1000 + 64 = 4064 bytes; one of 1,200,000 bytes counts as
  // large and reserves 3,600,064.
  FExpectedHtml = (large ? 3 * text.size() : text.size() + text.size() / 3) + 64;
  {
    FootnoteRelease release(FFootnote);
    Parse(text);
  }
  // The result is built before the scope's destructor discards the stream. Without a stream no
  // block has left the tree for the output, so the tree is rendered as a whole.
  if (FStream) return FStream->Finish();
  return FRoot ? brisko::RenderNode(*FRoot, FExpectedHtml) : std::string();
}

void TWikiConverter::SetHeader(const std::string& text) {
  TRootUseScope scope(*this, TRootUse::Drop);
  FootnoteRelease release(FFootnote);
  ParseHeadings(text);
}

void TWikiConverter::ReleaseRootBlocks(std::size_t count) {
  TWikiNodeList& blocks = FRoot->ChildNodes;
  count = std::min(count, blocks.size());
  if (FRootUse == TRootUse::Write) {
    if (!FStream) {
      FStream = std::make_unique<THtmlStream>(*FRoot, FExpectedHtml);
      StreamStarted(*FStream);
    }
    for (std::size_t i = 0; i < count; ++i) {
      ParseInline(blocks[i].get());
      FStream->WriteChild(*blocks[i]);
      blocks[i].reset();  // freed while its memory is still warm for the next block
    }
  }
  blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(count));
}

std::unique_ptr<TWikiNode> MakeFootnoteListItem(const TFootnoteItem& item) {
  auto listItem = MakeNode(TNodeType::ListItem);
  // Inside its outer blanks a text of one line holds no line break (most notes are one line).
  const std::string_view trimmed = TrimBlanks(item.Caption);
  if (trimmed.find_first_of("\r\n") == std::string_view::npos) {
    listItem->AddChild(MakeNode(TNodeType::Text, item.Caption, false));
  } else {
    const std::vector<std::string_view> lines = SplitLines(trimmed);
    for (std::size_t l = 0; l < lines.size(); ++l) {
      if (l > 0) listItem->AddChild(MakeNode(TNodeType::Break));
      listItem->AddChild(MakeNode(TNodeType::Text, std::string(lines[l]), false));
    }
  }
  listItem->SetAttribute("id", TFootnote::IdPrefix() + item.Id);
  // The links back as one finished leaf, written as the writer writes an anchor of a class and
  // an href: a page of many notes would otherwise make four nodes for each reference.
  std::string back;
  for (std::int32_t k = 0; k < item.Count; ++k) {
    const std::string number = std::to_string(k + 1);
    back += "\r\n<a class=\"";
    html::AppendQuotedAttribute(back, TFootnote::ClassAnchor());
    back += "\" href=\"";
    html::AppendUrlAttribute(back, "#" + TFootnote::RefIdPrex() + item.Id + (k > 0 ? "-" + number : ""));
    back += "\">";
    back += TFootnote::AnchorMark();
    if (k > 0) {
      back += "<sup>";
      back += number;
      back += "</sup>";
    }
    back += "</a>";
  }
  if (!back.empty()) listItem->AddChild(MakeNode(TNodeType::Raw, std::move(back), true));
  return listItem;
}

TConversion TWikiConverter::Convert(const std::string& text) {
  TConversion conversion;
  conversion.Html = WikiToHtml(text);
  // Read after WikiToHtml, whose parse registers the headings.
  conversion.Headings = FHeader.HeaderList();
  return conversion;
}

std::vector<THeaderItem> TWikiConverter::ScanHeadings(const std::string& text) {
  SetHeader(text);
  return FHeader.HeaderList();
}

void TWikiConverter::ParseInline(TWikiNode*) {}

void TWikiConverter::StreamStarted(THtmlStream&) {}

void TWikiConverter::AddHeading(TWikiNode* node, std::int32_t line) {
  THeaderItem item;
  item.Caption = node->Text;
  item.Level = HeadingLevel(node->NodeType);
  item.Line = line;
  node->SetAttribute("id", FHeader.Add(std::move(item)).Id);
}

void TWikiConverter::BuildFootnoteSection(TWikiNode* node) {
  if (!FFootnote || FFootnote->UseIndex() == 0) return;
  auto section = MakeNode(TNodeType::Section);
  section->SetAttribute("class", TFootnote::ClassSection());
  TWikiNode* list = section->AddChild(MakeNode(TNodeType::OrderedList));
  // A page written while it was read writes its notes one by one as well: it may have many.
  const bool streamed = FStream && node == FRoot.get();
  if (streamed) {
    ReleaseRootBlocks(node->ChildCount());
    FStream->Enter(*section);
    FStream->Enter(*list);
  }
  // UseIndex is read on every round: footnotes first referenced from a footnote text join in.
  for (std::int32_t i = 0; i < FFootnote->UseIndex(); ++i) {
    auto listItem = MakeFootnoteListItem(FFootnote->Item(i));
    ParseInline(listItem.get());
    list->AddChild(std::move(listItem));
    if (streamed) {
      FStream->WriteChild(*list->LastChild());
      list->ChildNodes.pop_back();
    }
  }
  ParseInline(section.get());
  if (streamed) {
    FStream->Leave();
    FStream->Leave();
    return;
  }
  node->AddChild(std::move(section));
}

std::string TWikiConverter::JoinLines(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  std::string joined;
  joined.reserve(first.size() + 2 + second.size());
  joined += first;
  joined += "\r\n";
  joined += second;
  return joined;
}

// The signed position lets a caller look one byte before the start without a test of its own. A
// zero byte in the text looks the same as no byte.
char TWikiConverter::CharAt(std::string_view text, std::ptrdiff_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return '\0';
  return text[static_cast<std::size_t>(position)];
}

// For "##a" and '#' the result is 2 at position 0, 1 at position 1 and 0 at position 2 or past the
// end.
std::size_t TWikiConverter::RunLength(std::string_view text, char ch, std::ptrdiff_t position) {
  if (position < 0) return 0;
  std::size_t count = 0;
  for (auto i = static_cast<std::size_t>(position); i < text.size() && text[i] == ch; ++i) ++count;
  return count;
}

bool TWikiConverter::EndsWithCharIn(std::string_view text, std::string_view chars) {
  return !text.empty() && chars.find(text.back()) != std::string_view::npos;
}

std::string TWikiConverter::TrimRightChars(std::string_view text, std::string_view chars) {
  std::size_t end = text.size();
  while (end > 0 && chars.find(text[end - 1]) != std::string_view::npos) --end;
  return std::string(text.substr(0, end));
}

}  // namespace brisko
