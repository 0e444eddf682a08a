#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "storage/PageHits.h"

namespace brisko {

// Runs page searches on threads of their own, each reading the wiki file through a read-only
// connection of its own, so that typing never waits for a search; a new search cancels the ones
// still running, whose results are then never told.
class TSearchRunner : public QObject {
  Q_OBJECT

 public:
  TSearchRunner() = default;
  ~TSearchRunner() override;

  // Starts searching the wiki file at `path`; returns the number `finished` will carry.
  int Start(const std::filesystem::path& path, const TSearchQuery& query, TSearchOrder order);
  // Cancels every running search.
  void Cancel();
  // Whether the last search started is still running.
  bool Running() const;

 signals:
  // On the thread of this object: the hits of search `number`, or the message it failed with.
  void finished(int number, const std::vector<brisko::TPageHit>& hits, const QString& error);

 private:
  struct TJob {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread thread;
  };
  void Reap();

  std::vector<std::shared_ptr<TJob>> jobs_;
  int last_ = 0;
};

}  // namespace brisko
