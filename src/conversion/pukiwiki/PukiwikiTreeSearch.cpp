#include "conversion/pukiwiki/PukiwikiTreeSearch.h"

namespace brisko::pukiwiki {

TWikiNode* FindAncestor(TWikiNode* start, TNodeTypes levelled, std::int32_t level, TNodeTypes any) {
  TWikiNode* node = start;
  while (node->ParentNode) {
    if ((levelled.Contains(node->NodeType) && node->NestLevel <= level) || any.Contains(node->NodeType)) {
      return node;
    }
    node = node->ParentNode;
  }
  return node;
}

TWikiNode* FindContainer(TWikiNode* start) {
  return FindAncestor(start, {}, 0,
                      {TNodeType::BlockQuote, TNodeType::DescriptionDetail, TNodeType::ListItem});
}

bool IsInside(const TWikiNode* node, TNodeType kind) {
  for (; node; node = node->ParentNode) {
    if (node->NodeType == kind) return true;
  }
  return false;
}

}  // namespace brisko::pukiwiki
