#include "wiki/ParseThreads.h"

#include "conversion/WikiNode.h"

namespace brisko {

TParseThreads::TParseThreads(unsigned helpers) {
  FThreads.reserve(helpers);
  try {
    for (unsigned i = 0; i < helpers; ++i) FThreads.emplace_back([this, i] { Loop(i); });
  } catch (...) {
    // Fewer helpers than asked for: the ones started still serve.
  }
}

TParseThreads::~TParseThreads() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStop = true;
  }
  FWake.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TParseThreads::Run(std::size_t slices, const std::function<void(std::size_t)>& job) {
  if (slices > 1 && !FThreads.empty()) {
    std::lock_guard<std::mutex> lock(FMutex);
    FJob = &job;
    FSlices = slices;
    FPending = FThreads.size();
    ++FRound;
  }
  if (slices > 1 && !FThreads.empty()) FWake.notify_all();
  job(0);
  if (slices <= 1 || FThreads.empty()) return;
  std::unique_lock<std::mutex> lock(FMutex);
  FDone.wait(lock, [this] { return FPending == 0; });
  FJob = nullptr;
}

void TParseThreads::Loop(std::size_t helper) {
  const TThreadNodePools pools;
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(FMutex);
  while (true) {
    FWake.wait(lock, [&] { return FStop || FRound != seen; });
    if (FStop) return;
    seen = FRound;
    if (helper + 1 < FSlices) {
      const std::function<void(std::size_t)>* job = FJob;
      lock.unlock();
      (*job)(helper + 1);
      lock.lock();
    }
    if (--FPending == 0) FDone.notify_all();
  }
}

}  // namespace brisko
