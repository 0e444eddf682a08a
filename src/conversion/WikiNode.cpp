#include "conversion/WikiNode.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace brisko {

void TAttributes::Set(std::string key, std::string value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  if (entries_.empty()) entries_.reserve(2);  // most tags carry one or two
  entries_.emplace_back(std::move(key), std::move(value));
}

const std::string* TAttributes::Find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

std::string TAttributes::Get(std::string_view key) const {
  const std::string* value = Find(key);
  return value ? *value : std::string();
}

bool TAttributes::Remove(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

namespace {

// Slots are carved from large chunks and recycled through a free list; when the last node
// is gone every chunk goes back to the heap at once.
// A lock held for a few instructions; threads rarely meet here, so the cheap uncontended
// path matters more than fairness.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class NodePool {
 public:
  void* Take() {
    std::lock_guard<SpinLock> lock(lock_);
    if (!free_) Grow();
    Slot* slot = free_;
    free_ = slot->next;
    ++live_;
    return slot;
  }

  void Give(void* pointer) {
    std::lock_guard<SpinLock> lock(lock_);
    auto* slot = static_cast<Slot*>(pointer);
    slot->next = free_;
    free_ = slot;
    if (--live_ == 0) Release();
  }

 private:
  union Slot {
    Slot* next;
    alignas(TWikiNode) unsigned char bytes[sizeof(TWikiNode)];
  };
  static constexpr std::size_t kSlotsPerChunk = 512;
  struct Chunk {
    Chunk* next;
    Slot slots[kSlotsPerChunk];
  };

  void Grow() {
    auto* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (!chunk) throw std::bad_alloc();
    chunk->next = chunks_;
    chunks_ = chunk;
    for (std::size_t i = kSlotsPerChunk; i-- > 0;) {
      chunk->slots[i].next = free_;
      free_ = &chunk->slots[i];
    }
  }

  void Release() {
    while (chunks_) {
      Chunk* next = chunks_->next;
      std::free(chunks_);
      chunks_ = next;
    }
    free_ = nullptr;
  }

  SpinLock lock_;
  Chunk* chunks_ = nullptr;
  Slot* free_ = nullptr;
  std::size_t live_ = 0;
};

NodePool& Pool() {
  static NodePool* pool = new NodePool();  // never destroyed: nodes may outlive static destruction
  return *pool;
}

}  // namespace

// Address-sanitized builds keep the general heap so that a freed node is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* TWikiNode::operator new(std::size_t size) {
  if (!kPooled || size != sizeof(TWikiNode)) return ::operator new(size);
  return Pool().Take();
}

void TWikiNode::operator delete(void* slot, std::size_t size) noexcept {
  if (!slot) return;
  if (!kPooled || size != sizeof(TWikiNode)) {
    ::operator delete(slot);
    return;
  }
  Pool().Give(slot);
}

TWikiNode::TWikiNode(TNodeType nodeType) : NodeType(nodeType) {}

TWikiNode::TWikiNode(TNodeType nodeType, std::string initial, bool processed)
    : NodeType(nodeType), Processed(processed) {
  (processed ? Value : Text) = std::move(initial);
}

TWikiNode::~TWikiNode() {
  if (ChildNodes.empty()) return;
  // Flatten the subtree onto one list so each node dies childless.
  TWikiNodeList pending = std::move(ChildNodes);
  while (!pending.empty()) {
    std::unique_ptr<TWikiNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->ChildNodes) pending.push_back(std::move(child));
    node->ChildNodes.clear();
  }
}

TWikiNode* TWikiNode::AddChild(std::unique_ptr<TWikiNode> child) {
  return InsertChild(ChildCount(), std::move(child));
}

TWikiNode* TWikiNode::InsertChild(std::size_t index, std::unique_ptr<TWikiNode> child) {
  // Room for a few children at once: most parents have several, and each regrowth moves them.
  if (!FHadChildren) ChildNodes.reserve(4);
  FHadChildren = true;
  child->ParentNode = this;
  TWikiNode* raw = child.get();
  index = std::min(index, ChildNodes.size());
  ChildNodes.insert(ChildNodes.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return raw;
}

std::unique_ptr<TWikiNode> TWikiNode::ExtractChild(std::size_t index) {
  std::unique_ptr<TWikiNode> child = std::move(ChildNodes[index]);
  ChildNodes.erase(ChildNodes.begin() + static_cast<std::ptrdiff_t>(index));
  child->ParentNode = nullptr;
  return child;
}

std::ptrdiff_t TWikiNode::IndexOf(const TWikiNode* child) const {
  for (std::size_t i = 0; i < ChildNodes.size(); ++i) {
    if (ChildNodes[i].get() == child) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

int HeadingLevel(TNodeType nodeType) {
  int ordinal = static_cast<int>(nodeType);
  int first = static_cast<int>(TNodeType::Heading1);
  return ordinal >= first && ordinal < first + 6 ? ordinal - first + 1 : 0;
}

TNodeType HeadingType(int level) {
  level = std::clamp(level, 1, 6);
  return static_cast<TNodeType>(static_cast<int>(TNodeType::Heading1) + level - 1);
}

}  // namespace brisko
