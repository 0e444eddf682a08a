#include "app/SearchRunner.h"

#include <algorithm>

#include "storage/ReadAheadVfs.h"
#include "storage/WikiFile.h"

namespace brisko {

TSearchRunner::~TSearchRunner() {
  Cancel();
  for (const auto& job : jobs_)
    if (job->thread.joinable()) job->thread.join();
}

void TSearchRunner::Cancel() {
  for (const auto& job : jobs_) job->cancelled = true;
}

bool TSearchRunner::Running() const { return !jobs_.empty() && !jobs_.back()->done; }

void TSearchRunner::Reap() {
  std::erase_if(jobs_, [](const std::shared_ptr<TJob>& job) {
    if (!job->done) return false;
    job->thread.join();
    return true;
  });
}

int TSearchRunner::Start(const std::filesystem::path& path, const TSearchQuery& query, TSearchOrder order) {
  Cancel();
  Reap();
  auto job = std::make_shared<TJob>();
  const int number = ++last_;
  TJob* raw = job.get();
  job->thread = std::thread([this, raw, path, query, order, number, last = last_search_] {
    std::vector<TPageHit> hits;
    QString error;
    try {
      // The version is read before searching: a change committed meanwhile only makes the next
      // search scan everything.
      std::int64_t version = 0;
      std::vector<std::int32_t> candidates;
      bool narrow = false;
      {
        const std::lock_guard<std::mutex> held(last->lock);
        if (!last->watch || last->path != path) {
          last->valid = false;
          last->watch.reset();
          auto watch = std::make_unique<TWikiFile>();
          watch->Connection().OpenReadOnly(path, nullptr);
          last->watch = std::move(watch);
          last->path = path;
        }
        version = DataVersion(*last->watch);
        if (last->valid && last->version == version && NarrowsSearch(last->query, query)) {
          candidates = last->ids;
          narrow = true;
        }
      }
      // Pages here and there are read best from the file mapped into memory, which the reading
      // ahead of a whole scan does not do.
      TWikiFile reader;
      reader.Connection().OpenReadOnly(path, narrow ? nullptr : ReadAheadVfsName());
      hits = narrow ? SearchPageHitsWithin(reader, query, order, candidates, &raw->cancelled)
                    : SearchPageHits(reader, query, order, &raw->cancelled);
      const std::lock_guard<std::mutex> held(last->lock);
      if (number > last->number && last->path == path) {
        last->valid = true;
        last->number = number;
        last->version = version;
        last->query = query;
        last->ids.clear();
        for (const TPageHit& hit : hits) last->ids.push_back(hit.Id);
      }
    } catch (const ESearchCancelled&) {
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
    // Delivered on this object's thread; the destructor joins every thread first, so `this` lives.
    if (!raw->cancelled)
      QMetaObject::invokeMethod(
          this,
          [this, raw, number, hits = std::move(hits), error] {
            raw->done = true;
            emit finished(number, hits, error);
          },
          Qt::QueuedConnection);
    else
      raw->done = true;
  });
  jobs_.push_back(std::move(job));
  return number;
}

}  // namespace brisko
