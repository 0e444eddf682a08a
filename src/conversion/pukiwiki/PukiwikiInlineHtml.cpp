#include "conversion/pukiwiki/PukiwikiInlineHtml.h"

#include <algorithm>
#include <utility>

#include "conversion/HtmlEscape.h"
#include "conversion/pukiwiki/PukiwikiText.h"

namespace brisko {

bool HoldsOwnHtml(const TWikiNode& node) {
  if (node.HasChildNodes() || !node.Value.empty()) return false;
  switch (node.NodeType) {
    case TNodeType::Text:
    case TNodeType::Paragraph:
    case TNodeType::TableDataCell:
    case TNodeType::TableHeaderCell:
      return true;
    default:
      return HeadingLevel(node.NodeType) != 0;
  }
}

void TPukiwikiInlineHtml::AddText(std::string_view text) {
  if (text.empty()) return;
  const std::size_t from = FOut->size();
  html::AppendEscaped(*FOut, text, false);
  Added(from, TNodeType::Text);
}

void TPukiwikiInlineHtml::AddText(std::string_view text, std::string_view more) {
  if (text.empty() && more.empty()) return;
  const std::size_t from = FOut->size();
  html::AppendEscaped(*FOut, text, false);
  html::AppendEscaped(*FOut, more, false);
  Added(from, TNodeType::Text);
}

void TPukiwikiInlineHtml::AddTextWithoutTrailingBlanks(std::string_view text) {
  const std::size_t from = FOut->size();
  pukiwiki::AppendEscapedWithoutTrailingBlanks(*FOut, text);
  if (FOut->size() > from) Added(from, TNodeType::Text);
}

void TPukiwikiInlineHtml::AddRaw(std::string_view html) {
  const std::size_t from = FOut->size();
  *FOut += html;
  Added(from, TNodeType::Raw);
}

std::string& TPukiwikiInlineHtml::Markup() {
  if (Direct()) return *FOut;
  if (!FOpen) {
    FOpen = true;
    FKind = TNodeType::Raw;
  }
  return FHtml;
}

TWikiNode* TPukiwikiInlineHtml::AddNode(std::unique_ptr<TWikiNode> node) {
  Flush();
  FFlushed = true;
  return FNode->AddChild(std::move(node));
}

void TPukiwikiInlineHtml::Finish() {
  if (Direct()) return;
  if (FOpen && !FFlushed && HoldsOwnHtml(*FNode)) {
    FNode->Value = std::move(FHtml);
    FHtml.clear();
    FOpen = false;
    return;
  }
  Flush();
}

void TPukiwikiInlineHtml::TakeText(std::string text) {
  if (Direct()) {
    *FOut += text;
    return;
  }
  if (HoldsOwnHtml(*FNode)) {
    FNode->Value = std::move(text);
  } else {
    FNode->AddChild(MakeNode(TNodeType::Text, std::move(text), true));
  }
}

void TPukiwikiInlineHtml::Added(std::size_t from, TNodeType kind) {
  if (Direct()) {
    Joined(from);
    return;
  }
  if (FOpen && from < FHtml.size() && FHtml[from] == '\r') {
    std::string piece = FHtml.substr(from);
    FHtml.resize(from);
    Flush();
    FHtml = std::move(piece);
  }
  if (!FOpen) {
    FOpen = true;
    FKind = kind;
  }
}

// As the writer joins a leaf that begins with CR: the CR LF that ends the output before it is
// dropped, when its container has written that output. At the very start of a text the
// writer itself joins; after an element's opening tag there is nothing to drop.
void TPukiwikiInlineHtml::Joined(std::size_t from) {
  std::string& out = *FOut;
  if (from <= FStart || from >= out.size() || out[from] != '\r' || out[from - 1] != '\n') return;
  const std::size_t drop = FBounded ? std::min<std::size_t>(2, from - FStart) : 2;
  out.erase(from - drop, drop);
}

void TPukiwikiInlineHtml::Flush() {
  if (!FOpen) return;
  FFlushed = true;
  FNode->AddChild(MakeNode(FKind, std::move(FHtml), true));
  FHtml.clear();
  FOpen = false;
}

}  // namespace brisko
