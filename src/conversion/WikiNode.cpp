#include "conversion/WikiNode.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include <sys/mman.h>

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

// Slots are cut in order from blocks of 2 MB mapped for huge pages, and recycled through a
// free list. A large page builds hundreds of thousands of nodes, and mapping their memory
// 4 KB at a time costs more than building them. When the last node is gone the blocks are
// kept for the next page; all but the first few are offered back to the system, which takes
// them only when it needs the memory.
template <std::size_t SlotBytes>
class TSlotPool {
 public:
  // The pool a slot came from, whichever thread frees it: each block starts with its owner.
  static TSlotPool& OwnerOf(void* pointer) {
    const auto block = reinterpret_cast<std::uintptr_t>(pointer) & ~(kBlockBytes - 1);
    return *reinterpret_cast<Slot*>(block)->owner;
  }

  void* Take() {
    std::lock_guard<SpinLock> lock(lock_);
    Slot* slot = free_;
    if (slot) {
      free_ = slot->next;
    } else {
      if (next_ == end_) NextBlock();
      slot = next_++;
    }
    ++live_;
    return slot;
  }

  void Give(void* pointer) {
    bool gone = false;
    {
      std::lock_guard<SpinLock> lock(lock_);
      auto* slot = static_cast<Slot*>(pointer);
      slot->next = free_;
      free_ = slot;
      if (--live_ == 0) {
        if (abandoned_) {
          gone = true;
        } else {
          Release();
        }
      }
    }
    if (gone) delete this;
  }

  // The thread that owned the pool is done with it: it goes with its last slot.
  void Abandon() {
    {
      std::lock_guard<SpinLock> lock(lock_);
      abandoned_ = true;
      if (live_ != 0) return;
    }
    delete this;
  }

  ~TSlotPool() {
    for (Slot* block : blocks_) munmap(block, kBlockBytes);
  }

 private:
  union Slot {
    Slot* next;
    TSlotPool* owner;  // in a block's first slot
    alignas(std::max_align_t) unsigned char bytes[SlotBytes];
  };
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
  static constexpr std::size_t kSlotsPerBlock = kBlockBytes / sizeof(Slot);
  static constexpr std::size_t kKeptBlocks = 2;  // what an ordinary page needs, kept mapped

  void NextBlock() {
    if (used_ == blocks_.size()) {
      blocks_.reserve(blocks_.size() + 1);  // before mapping, so a failure here leaks nothing
      blocks_.push_back(MapBlock());
    }
    Slot* block = blocks_[used_++];
    // Written again on each use: a released block's pages may have come back zeroed.
    block->owner = this;
    next_ = block + 1;
    end_ = block + kSlotsPerBlock;
  }

  static Slot* MapBlock() {
    // Twice the size, so that an aligned 2 MB (one huge page) lies inside; the rest goes back.
    const std::size_t mapped = 2 * kBlockBytes;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    auto base = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (base + kBlockBytes - 1) & ~(kBlockBytes - 1);
    if (aligned > base) munmap(area, aligned - base);
    const std::uintptr_t tail = aligned + kBlockBytes;
    if (base + mapped > tail) munmap(reinterpret_cast<void*>(tail), base + mapped - tail);
    madvise(reinterpret_cast<void*>(aligned), kBlockBytes, MADV_HUGEPAGE);  // a hint; refused is fine
    return reinterpret_cast<Slot*>(aligned);
  }

  void Release() {
    // Only the blocks cut from since the last release hold anything: the others were offered
    // back then. A pool that empties after every few blocks of a page (a page of headings) would
    // otherwise offer every block it ever mapped each time.
    for (std::size_t i = kKeptBlocks; i < used_; ++i) madvise(blocks_[i], kBlockBytes, MADV_FREE);
    free_ = nullptr;
    used_ = 0;
    next_ = end_ = nullptr;
  }

  SpinLock lock_;
  std::vector<Slot*> blocks_;
  std::size_t used_ = 0;  // blocks slots have been cut from since the pool was last empty
  Slot* next_ = nullptr;
  Slot* end_ = nullptr;
  Slot* free_ = nullptr;
  std::size_t live_ = 0;
  bool abandoned_ = false;
};

// Never destroyed: nodes may outlive static destruction.
using TNodePool = TSlotPool<sizeof(TWikiNode)>;
constexpr std::size_t kPooledChildArray = 4 * sizeof(std::unique_ptr<TWikiNode>);
using TChildArrayPool = TSlotPool<kPooledChildArray>;

// Set while a thread parses with pools of its own (TThreadNodePools).
thread_local TNodePool* tNodePool = nullptr;
thread_local TChildArrayPool* tChildArrayPool = nullptr;

TNodePool& NodePool() {
  static auto* pool = new TNodePool();
  return tNodePool ? *tNodePool : *pool;
}

TChildArrayPool& ChildArrayPool() {
  static auto* pool = new TChildArrayPool();
  return tChildArrayPool ? *tChildArrayPool : *pool;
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
  return NodePool().Take();
}

void TWikiNode::operator delete(void* slot, std::size_t size) noexcept {
  if (!slot) return;
  if (!kPooled || size != sizeof(TWikiNode)) {
    ::operator delete(slot);
    return;
  }
  TNodePool::OwnerOf(slot).Give(slot);
}

void* AllocateChildArray(std::size_t bytes) {
  if (!kPooled || bytes != kPooledChildArray) return ::operator new(bytes);
  return ChildArrayPool().Take();
}

void FreeChildArray(void* array, std::size_t bytes) noexcept {
  if (!kPooled || bytes != kPooledChildArray) {
    ::operator delete(array);
    return;
  }
  TChildArrayPool::OwnerOf(array).Give(array);
}

TThreadNodePools::TThreadNodePools() {
  if (!kPooled || tNodePool) return;
  tNodePool = new TNodePool();
  tChildArrayPool = new TChildArrayPool();
  FOwned = true;
}

TThreadNodePools::~TThreadNodePools() {
  if (!FOwned) return;
  TNodePool* nodes = tNodePool;
  TChildArrayPool* children = tChildArrayPool;
  tNodePool = nullptr;
  tChildArrayPool = nullptr;
  nodes->Abandon();
  children->Abandon();
}

void AdviseHugePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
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

void TWikiNode::FirstChildComes() {
  // Room for a few children at once: most parents have several, and each regrowth moves them.
  ChildNodes.reserve(4);
  FHadChildren = true;
}

TWikiNode* TWikiNode::AddChild(std::unique_ptr<TWikiNode> child) {
  if (!FHadChildren) FirstChildComes();
  child->ParentNode = this;
  TWikiNode* raw = child.get();
  ChildNodes.push_back(std::move(child));
  return raw;
}

TWikiNode* TWikiNode::InsertChild(std::size_t index, std::unique_ptr<TWikiNode> child) {
  if (!FHadChildren) FirstChildComes();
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
