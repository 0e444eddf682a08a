#include "conversion/pukiwiki/PukiwikiInlineHtml.h"

#include <utility>

#include "conversion/HtmlEscape.h"
#include "conversion/pukiwiki/PukiwikiText.h"

namespace brisko {

void TPukiwikiInlineHtml::AddText(std::string_view text) {
  if (text.empty()) return;
  const std::size_t from = FHtml.size();
  html::AppendEscaped(FHtml, text, false);
  Added(from, TNodeType::Text);
}

void TPukiwikiInlineHtml::AddTextWithoutTrailingBlanks(std::string_view text) {
  const std::size_t from = FHtml.size();
  pukiwiki::AppendEscapedWithoutTrailingBlanks(FHtml, text);
  if (FHtml.size() > from) Added(from, TNodeType::Text);
}

void TPukiwikiInlineHtml::AddRaw(std::string_view html) {
  const std::size_t from = FHtml.size();
  FHtml += html;
  Added(from, TNodeType::Raw);
}

std::string& TPukiwikiInlineHtml::Markup() {
  if (!FOpen) {
    FOpen = true;
    FKind = TNodeType::Raw;
  }
  return FHtml;
}

TWikiNode* TPukiwikiInlineHtml::AddNode(std::unique_ptr<TWikiNode> node) {
  Flush();
  return FNode->AddChild(std::move(node));
}

void TPukiwikiInlineHtml::Added(std::size_t from, TNodeType kind) {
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

void TPukiwikiInlineHtml::Flush() {
  if (!FOpen) return;
  FNode->AddChild(MakeNode(FKind, std::move(FHtml), true));
  FHtml.clear();
  FOpen = false;
}

}  // namespace brisko
