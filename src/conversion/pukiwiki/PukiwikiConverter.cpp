#include "conversion/pukiwiki/PukiwikiConverter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conversion/pukiwiki/PukiwikiBlockParser.h"
#include "conversion/pukiwiki/PukiwikiInlineHtml.h"
#include "conversion/pukiwiki/PukiwikiInlineParser.h"
#include "conversion/pukiwiki/PukiwikiText.h"

namespace brisko {

namespace {

// The notation's own references; "&smile;" replaces the standard one.
constexpr THtmlEntity kOwnEntities[] = {
    {"&heart;", "\u2764"},   {"&smile;", "\U0001F60A"},   {"&bigsmile;", "\U0001F604"},
    {"&huh;", "\U0001F914"}, {"&oh;", "\U0001F62E"},      {"&wink;", "\U0001F609"},
    {"&sad;", "\U0001F622"}, {"&worried;", "\U0001F61F"},
};

}  // namespace

TPukiwikiConverter::TPukiwikiConverter() { FLongestEntity = LongestHtmlEntity(kOwnEntities); }

std::optional<std::string_view> TPukiwikiConverter::FindEntity(std::string_view reference) {
  return LookupHtmlEntity(reference, kOwnEntities);
}

void TPukiwikiConverter::StartParse() {
  // The block parser reads the page where it is: a copy would cost a large page its size again.
  FRoot = MakeNode(TNodeType::Text);
  FHeader.Clear();
  FFootnote = std::make_unique<TFootnote>();
  FInlineStack.clear();  // frames a failed parse left behind
  FWritesText = false;
  // The page list may have changed since the last parse.
  FLongestTitle.reset();
}

std::size_t TPukiwikiConverter::LongestTitle() {
  if (!FLongestTitle) {
    std::size_t longest = 0;
    if (FPageList) {
      for (const auto& entry : *FPageList) longest = std::max(longest, entry.first.size());
    }
    FLongestTitle = longest;
  }
  return *FLongestTitle;
}

void TPukiwikiConverter::Parse(const std::string& text) {
  StartParse();
  ParseBlockNode(FRoot.get(), text);
  ParseInline(FRoot.get());
  BuildFootnoteSection(FRoot.get());
  FWritesText = false;
}

bool TPukiwikiConverter::WrittenNext(const TWikiNode& node) const {
  // A block of the page, or an entry of its footnote section, which is not in the tree yet.
  if (node.ParentNode) return node.ParentNode == FRoot.get();
  return node.NodeType == TNodeType::ListItem && &node != FRoot.get();
}

void TPukiwikiConverter::ParseHeadings(const std::string& text) {
  FRoot.reset();
  StartParse();
  ParseBlockNode(FRoot.get(), text);
}

void TPukiwikiConverter::ParseBlockNode(TWikiNode* parent, std::string_view source) {
  TPukiwikiBlockParser(*this, parent, source).Run();
}

std::string TPukiwikiConverter::ConvertBlock(const std::string& text) {
  auto root = MakeNode(TNodeType::Text);
  ParseBlockNode(root.get(), text);
  ParseInline(root.get());
  return RenderNode(*root);
}

// Children first, then the node's own text; walked with an explicit stack because block
// nesting has no depth limit of its own.
void TPukiwikiConverter::ParseInline(TWikiNode* node) {
  if (node->Processed) return;
  if (FWritesText && WrittenNext(*node) && ParseForWriting(node)) return;
  // One stack for every walk of a conversion (a plugin body starts a walk inside another):
  // each walk uses the frames above where it began, and holds none across the inline pass.
  std::vector<TInlineFrame>& stack = FInlineStack;
  const std::size_t base = stack.size();
  stack.push_back({node, 0});
  while (stack.size() > base) {
    TInlineFrame& top = stack.back();
    if (top.next < top.node->ChildCount()) {
      TWikiNode* child = top.node->Child(top.next++);
      if (!child->Processed) stack.push_back({child, 0});
      continue;
    }
    TWikiNode* done = top.node;
    stack.pop_back();
    ParseOwnText(done);
  }
}

void TPukiwikiConverter::StreamStarted(THtmlStream& stream) {
  stream.SetTextWriter(&TPukiwikiConverter::WriteText, this);
  FWritesText = true;
}

bool TPukiwikiConverter::WriteText(void* context, const TWikiNode& node, std::string& out) {
  if (!node.Text.empty()) TPukiwikiInlineParser::Write(*static_cast<TPukiwikiConverter*>(context), node, out);
  return true;
}

namespace {

// Texts that need no inline scan: they are made HTML the same way in either pass.
bool NeedsNoScan(const TWikiNode& node) {
  return node.Text.empty() || node.NodeType == TNodeType::PreformattedText || node.NodeType == TNodeType::Raw;
}

}  // namespace

bool TPukiwikiConverter::ParseForWriting(TWikiNode* block) {
  // All or nothing: footnotes are numbered in the order their texts are scanned. Containers are
  // left as they are (the writer finds nothing to write for them) so that the ordinary walk can
  // still take the whole block when one of its texts needs a tree.
  std::vector<TInlineFrame>& stack = FInlineStack;
  const std::size_t base = stack.size();
  stack.push_back({block, 0});
  while (stack.size() > base) {
    TInlineFrame& top = stack.back();
    if (top.next < top.node->ChildCount()) {
      TWikiNode* child = top.node->Child(top.next++);
      if (child->Processed) continue;
      if (!child->HasChildNodes()) {
        if (child->Text.empty() || HoldsOwnHtml(*child)) continue;
        if (NeedsNoScan(*child)) {
          ParseOwnText(child);
          continue;
        }
        stack.resize(base);
        return false;
      }
      stack.push_back({child, 0});
      continue;
    }
    TWikiNode* done = top.node;
    stack.pop_back();
    if (done->Text.empty() || HoldsOwnHtml(*done)) continue;
    if (!NeedsNoScan(*done)) {
      stack.resize(base);
      return false;
    }
    ParseOwnText(done);
  }
  return true;
}

void TPukiwikiConverter::ParseOwnText(TWikiNode* node) {
  switch (node->NodeType) {
    case TNodeType::PreformattedText:
      if (!node->Text.empty()) {
        std::string_view text = node->Text;
        if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
        node->AddChild(MakeNode(TNodeType::Text, pukiwiki::EscapeText(text), true));
      }
      break;
    case TNodeType::Raw:
      node->Value = std::move(node->Text);
      break;
    default:
      if (!node->Text.empty()) TPukiwikiInlineParser::Parse(*this, node);
  }
  node->Text.clear();
  node->Processed = true;
}

}  // namespace brisko
