#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisko {

// The ordinals are part of the contract between converters (they are tested in 64-bit sets).
enum class TNodeType : std::uint8_t {
  Raw,
  Anchor,
  BlockQuote,
  Break,
  Code,
  Delete,
  DescriptionDetail,
  DescriptionList,
  DescriptionTerm,
  Division,
  Emphasis,
  Heading1,
  Heading2,
  Heading3,
  Heading4,
  Heading5,
  Heading6,
  HorizontalRule,
  Image,
  Input,
  Insert,
  ListItem,
  OrderedList,
  Paragraph,
  PreformattedText,
  Section,
  Strong,
  Superscript,
  Table,
  TableBody,
  TableDataCell,
  TableFooter,
  TableHeader,
  TableHeaderCell,
  TableRow,
  Text,
  UnorderedList,
};

constexpr int kNodeTypeCount = 37;

// A small set of node kinds, e.g. TNodeTypes{TNodeType::BlockQuote, TNodeType::ListItem}.
class TNodeTypes {
 public:
  constexpr TNodeTypes() = default;
  constexpr TNodeTypes(std::initializer_list<TNodeType> kinds) {
    for (TNodeType kind : kinds) bits_ |= Bit(kind);
  }
  constexpr bool Contains(TNodeType kind) const { return (bits_ & Bit(kind)) != 0; }
  constexpr TNodeTypes& Include(TNodeType kind) {
    bits_ |= Bit(kind);
    return *this;
  }

 private:
  static constexpr std::uint64_t Bit(TNodeType kind) {
    return static_cast<std::uint8_t>(kind) < 64 ? std::uint64_t{1} << static_cast<std::uint8_t>(kind) : 0;
  }
  std::uint64_t bits_ = 0;
};

// HTML attributes of an opening tag, written in the order they were first set.
class TAttributes {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Adds the attribute, or replaces the value of an existing key (keeping its place).
  void Set(std::string key, std::string value);
  // The value of `key`, or null when it is not set.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // The value of `key`, or the empty string.
  std::string Get(std::string_view key) const;
  bool Remove(std::string_view key);
  void Clear() { entries_.clear(); }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class TWikiNode;

// Children arrays of the usual size (room for four) come from a pool, like the nodes.
void* AllocateChildArray(std::size_t bytes);
void FreeChildArray(void* array, std::size_t bytes) noexcept;

// While one lives, the nodes the thread makes come from pools of the thread's own, so threads that
// parse side by side do not meet on one lock. A node may still be freed on any thread, and the
// pools go with the last of their nodes.
class TThreadNodePools {
 public:
  TThreadNodePools();
  ~TThreadNodePools();
  TThreadNodePools(const TThreadNodePools&) = delete;
  TThreadNodePools& operator=(const TThreadNodePools&) = delete;

 private:
  bool FOwned = false;
};

template <class T>
struct TChildArrayAllocator {
  using value_type = T;
  TChildArrayAllocator() = default;
  template <class U>
  TChildArrayAllocator(const TChildArrayAllocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateChildArray(count * sizeof(T))); }
  void deallocate(T* array, std::size_t count) noexcept { FreeChildArray(array, count * sizeof(T)); }
  bool operator==(const TChildArrayAllocator&) const { return true; }
};

using TWikiNodeList =
    std::vector<std::unique_ptr<TWikiNode>, TChildArrayAllocator<std::unique_ptr<TWikiNode>>>;

// One node of the document tree every converter builds. A node owns its children; the
// subtree is destroyed without recursion, so hostile nesting depth cannot exhaust the stack.
class TWikiNode {
 public:
  explicit TWikiNode(TNodeType nodeType);
  // A processed node takes `initial` as finished HTML (Value), otherwise as source text (Text).
  TWikiNode(TNodeType nodeType, std::string initial, bool processed);
  ~TWikiNode();
  TWikiNode(const TWikiNode&) = delete;
  TWikiNode& operator=(const TWikiNode&) = delete;
  // Nodes come from a shared pool of fixed-size slots: a page builds and frees hundreds of
  // thousands of them, which the general heap handles far more slowly.
  static void* operator new(std::size_t size);
  static void operator delete(void* slot, std::size_t size) noexcept;

  // The small fields first, packed into one word.
  TNodeType NodeType;
  bool IsLooseList = false;
  bool Processed = false;

 private:
  bool FHadChildren = false;

 public:
  std::int32_t NestLevel = 0;
  std::string Value;  // finished HTML written after the children
  std::string Text;   // source text for the inline pass; never written
  TAttributes Attributes;
  // Held in the node itself (no second allocation per parent); `HasChildNodes` tells
  // "never had children" from "has had some", which the writer distinguishes.
  TWikiNodeList ChildNodes;
  TWikiNode* ParentNode = nullptr;  // not owned

  // Appends the child, takes ownership and sets its ParentNode; returns the child.
  TWikiNode* AddChild(std::unique_ptr<TWikiNode> child);
  // Inserts the child at `index` (clamped to the end).
  TWikiNode* InsertChild(std::size_t index, std::unique_ptr<TWikiNode> child);
  // Takes the child at `index` out of the list (the list itself stays); its ParentNode is cleared.
  std::unique_ptr<TWikiNode> ExtractChild(std::size_t index);
  void SetAttribute(std::string key, std::string value) { Attributes.Set(std::move(key), std::move(value)); }

  bool HasChildNodes() const { return FHadChildren; }
  std::size_t ChildCount() const { return ChildNodes.size(); }
  TWikiNode* Child(std::size_t index) const { return ChildNodes[index].get(); }
  TWikiNode* FirstChild() const { return ChildNodes.empty() ? nullptr : ChildNodes.front().get(); }
  TWikiNode* LastChild() const { return ChildNodes.empty() ? nullptr : ChildNodes.back().get(); }
  // Position of `child` among the children, or -1.
  std::ptrdiff_t IndexOf(const TWikiNode* child) const;

 private:
  void FirstChildComes();
};

// Asks for huge pages under the fully covered 2 MB pages of a large buffer not yet written: the
// system otherwise hands fresh memory out 4 KB at a time, which costs a large page more time
// than converting it. A hint; a refusal changes nothing.
void AdviseHugePages(void* data, std::size_t bytes);

// Shorthands for building trees.
inline std::unique_ptr<TWikiNode> MakeNode(TNodeType nodeType) {
  return std::make_unique<TWikiNode>(nodeType);
}
inline std::unique_ptr<TWikiNode> MakeNode(TNodeType nodeType, std::string initial, bool processed) {
  return std::make_unique<TWikiNode>(nodeType, std::move(initial), processed);
}

// 1 to 6 for Heading1 to Heading6, 0 for every other kind.
int HeadingLevel(TNodeType nodeType);
// Heading1 to Heading6 for 1 to 6 (values outside are clamped).
TNodeType HeadingType(int level);

// The HTML writer: the node's HTML with its whole subtree. Throws std::runtime_error
// "Invalid node type. [%d]" for a kind outside the enumeration. `expectedSize` (e.g. from the
// source text) is reserved up front so a large page is not copied while its HTML grows.
std::string RenderNode(const TWikiNode& node, std::size_t expectedSize = 0);

class THtmlWriter;

// The same writer for a tree still being built: the root's first children are handed over one
// at a time as they are finished (the caller may then free them and take them out of the
// root), and Finish writes what the root still holds. The output equals RenderNode's.
class THtmlStream {
 public:
  // `root` must outlive the stream.
  THtmlStream(const TWikiNode& root, std::size_t expectedSize);
  ~THtmlStream();
  THtmlStream(const THtmlStream&) = delete;
  THtmlStream& operator=(const THtmlStream&) = delete;

  // Writes `child`, the next child of the innermost node open (the root at first), with its subtree.
  void WriteChild(const TWikiNode& child);
  // Opens `node`, the next child of the innermost node open, whose children follow by WriteChild
  // until Leave closes it; it must outlive that. Only for kinds whose opening tag does not
  // depend on their children (a section, a list).
  void Enter(const TWikiNode& node);
  void Leave();
  // Writes the children left in the root, closes it and hands over the HTML.
  std::string Finish();
  // The HTML so far. Between two children of the root a caller may append the HTML of a
  // child it writes itself, as the writer would write it.
  std::string& Output();

  // Appends the HTML of a node whose text is still source (not Processed) where its value
  // goes; returns false when the node is to be written as nothing at all. A text is then made
  // HTML in place, as it is written, with nothing kept for it.
  using TTextWriter = bool (*)(void* context, const TWikiNode& node, std::string& out);
  void SetTextWriter(TTextWriter writer, void* context);

 private:
  std::unique_ptr<THtmlWriter> FWriter;
};

}  // namespace brisko
