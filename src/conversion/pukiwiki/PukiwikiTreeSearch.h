#pragma once

#include <cstdint>

#include "conversion/WikiNode.h"

namespace brisko::pukiwiki {

// Walks from `start` (inclusive) towards the root and stops at the first node that has a parent
// and is of a kind in `levelled` with a NestLevel not above `level`, or of a kind in `any`.
// Without such a node the result is the top of the tree.
TWikiNode* FindAncestor(TWikiNode* start, TNodeTypes levelled, std::int32_t level, TNodeTypes any);

// The nearest enclosing block quote, description detail or list item, or the top of the tree.
TWikiNode* FindContainer(TWikiNode* start);

// Whether `node` is `kind` or lies inside a node of that kind.
bool IsInside(const TWikiNode* node, TNodeType kind);

}  // namespace brisko::pukiwiki
