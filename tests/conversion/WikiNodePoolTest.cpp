// Nodes and their children arrays come from pooled blocks that are reused once every node is
// gone; these trees cross several blocks, so a slot handed out twice or a block reset while a
// node still lives shows up as a changed or shared value.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "conversion/WikiNode.h"

namespace brisko {
namespace {

using N = TNodeType;

// A flat list of `count` items, each holding one text whose value names it.
std::unique_ptr<TWikiNode> BuildTree(int count, const std::string& tag) {
  auto root = MakeNode(N::UnorderedList);
  for (int i = 0; i < count; ++i) {
    TWikiNode* item = root->AddChild(MakeNode(N::ListItem));
    item->NestLevel = i;
    item->AddChild(MakeNode(N::Text, tag + std::to_string(i), true));
  }
  return root;
}

// Whether every item still holds what it was built with; collects the slots seen.
bool Intact(const TWikiNode& root, const std::string& tag, std::set<const void*>* slots = nullptr) {
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    const TWikiNode* item = root.Child(i);
    const TWikiNode* text = item->FirstChild();
    if (item->NestLevel != static_cast<int>(i) || item->ParentNode != &root || item->ChildCount() != 1 ||
        text->ParentNode != item || text->Value != tag + std::to_string(i)) {
      return false;
    }
    if (slots) {
      slots->insert(item);
      slots->insert(text);
      slots->insert(&item->ChildNodes[0]);  // the item's pooled children array
    }
  }
  return true;
}

TEST(WikiNodePool, SlotsStayDistinctAcrossBlocksAndReuse) {
  constexpr int kItems = 40000;  // well over one block of nodes
  for (int round = 0; round < 3; ++round) {
    auto tree = BuildTree(kItems, "r" + std::to_string(round) + "-");
    std::set<const void*> slots;
    ASSERT_TRUE(Intact(*tree, "r" + std::to_string(round) + "-", &slots)) << "round " << round;
    EXPECT_EQ(slots.size(), 3u * kItems) << "round " << round;
  }
}

TEST(WikiNodePool, NodeKeptWhileOthersComeAndGo) {
  auto kept = BuildTree(10, "kept-");
  for (int round = 0; round < 3; ++round) {
    auto other = BuildTree(30000, "other-");
    ASSERT_TRUE(Intact(*other, "other-"));
  }
  EXPECT_TRUE(Intact(*kept, "kept-"));
}

TEST(WikiNodePool, ThreadsBuildAndFreeAtTheSameTime) {
  std::vector<int> failures(2, 0);
  auto work = [&](int thread) {
    const std::string tag = "t" + std::to_string(thread) + "-";
    for (int round = 0; round < 20; ++round) {
      auto tree = BuildTree(20000, tag);
      if (!Intact(*tree, tag)) ++failures[thread];
    }
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace brisko
