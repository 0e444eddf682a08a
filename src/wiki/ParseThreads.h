#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brisko {

// Helper threads kept for a run of parses, each with node pools of its own, so that many short
// steps (a window's slices) pay for starting threads and mapping pools once.
class TParseThreads {
 public:
  explicit TParseThreads(unsigned helpers);
  ~TParseThreads();
  TParseThreads(const TParseThreads&) = delete;
  TParseThreads& operator=(const TParseThreads&) = delete;

  std::size_t Helpers() const { return FThreads.size(); }
  // Runs job(0) on this thread and job(1) ... job(slices - 1) on the helpers, and returns when all are
  // done; `slices` is at most Helpers() + 1. The job catches what it throws.
  void Run(std::size_t slices, const std::function<void(std::size_t)>& job);

 private:
  void Loop(std::size_t helper);

  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FDone;
  const std::function<void(std::size_t)>* FJob = nullptr;
  std::size_t FSlices = 0;
  std::uint64_t FRound = 0;
  std::size_t FPending = 0;
  bool FStop = false;
  std::vector<std::thread> FThreads;
};

}  // namespace brisko
