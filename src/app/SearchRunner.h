#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/PageHits.h"
#include "storage/WikiFile.h"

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
  // The last search that finished, for narrowing the next one within its pages while the user
  // types on; `watch` tells whether the file changed since.
  struct TLastSearch {
    std::mutex lock;
    std::filesystem::path path;
    std::unique_ptr<TWikiFile> watch;
    bool valid = false;
    int number = 0;
    std::int64_t version = 0;
    TSearchQuery query;
    std::vector<std::int32_t> ids;
  };
  void Reap();

  std::shared_ptr<TLastSearch> last_search_ = std::make_shared<TLastSearch>();
  std::vector<std::shared_ptr<TJob>> jobs_;
  int last_ = 0;
};

}  // namespace brisko
