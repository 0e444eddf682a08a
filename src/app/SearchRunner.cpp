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
  job->thread = std::thread([this, raw, path, query, order, number] {
    std::vector<TPageHit> hits;
    QString error;
    try {
      TWikiFile reader;
      reader.Connection().OpenReadOnly(path, ReadAheadVfsName());
      hits = SearchPageHits(reader, query, order, &raw->cancelled);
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
