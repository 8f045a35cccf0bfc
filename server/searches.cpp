/*
 * Runs searches on a pool with one thread per reader. submit stamps each job's deadline at arrival
 * and queues it, and each thread takes jobs from the front of the shared deque under mutex_, runs
 * the job on its own reader, and reports found, too_slow or failed through the job's callback.
 * wake_ signals both new work and shutdown. The destructor sets stopping_, joins the threads, and
 * then answers whatever is still queued as too slow.
 */
#include "server/searches.h"

#include <sys/resource.h>
#include <unistd.h>

#include "server/log_limit.h"

namespace vexlune::server {

Searches::Searches(std::vector<std::unique_ptr<SearchIndex>> readers, SearchLimits limits)
    : limits_(limits), readers_(std::move(readers)) {
  for (auto& reader : readers_)
    threads_.emplace_back([this, r = reader.get()] { run(*r); });
}

Searches::~Searches() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_)
    t.join();
  // Called after the join, on the destroying thread rather than a search thread.
  for (Waiting& w : waiting_)
    w.done({SearchOutcome::Status::too_slow, {}});
}

bool Searches::submit(SearchJob job, Done done) {
  {
    std::lock_guard lock(mutex_);
    // A negative queue limit counts as 0 and refuses every search; with 16, the seventeenth
    // waiting search is refused.
    if (stopping_ || readers_.empty() ||
        waiting_.size() >= static_cast<std::size_t>(std::max(0, limits_.queue))) {
      return false;
    }
    waiting_.push_back(
        {std::move(job), std::move(done), std::chrono::steady_clock::now() + limits_.budget});
  }
  wake_.notify_one();
  return true;
}

void Searches::run(SearchIndex& reader) {
  // Below the threads that serve files and the board, which stay quick while the cores are
  // busy with searches.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
  for (;;) {
    Waiting w;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      // Exits even with jobs still queued; the destructor answers them.
      if (stopping_) return;
      w = std::move(waiting_.front());
      waiting_.pop_front();
    }
    SearchOutcome outcome;
    // A job that used its whole budget while waiting is not run.
    if (std::chrono::steady_clock::now() >= w.deadline) {
      outcome.status = SearchOutcome::Status::too_slow;
    } else {
      try {
        outcome.hits =
            reader.search(w.job.keyword, w.job.host, w.job.offset, w.job.limit, w.deadline);
        outcome.status = SearchOutcome::Status::found;
      } catch (const SearchTimeout&) {
        outcome.status = SearchOutcome::Status::too_slow;
      } catch (const std::exception& e) {
        log_line(std::string("search: ") + e.what());
        outcome.status = SearchOutcome::Status::failed;
      }
    }
    // Called outside the lock, so a slow callback does not block submit or the other threads.
    w.done(std::move(outcome));
  }
}

}  // namespace vexlune::server
