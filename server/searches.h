#pragma once
// Searches run here, on threads of their own, never on the threads that serve files and the
// board: a few at once, each on its own reader of the index, a few more waiting, each answered
// within its time budget. The scheme knows only the SearchIndex interface, so another store
// (a shared database) takes the same limits by giving its own readers.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/search_index.h"

namespace vexlune::server {

struct SearchLimits {
  int threads = 2;  // searches at once, each with its own reader
  int queue = 16;   // searches waiting for a thread; one more is refused
  // From the request's arrival to its answer, waiting included.
  std::chrono::milliseconds budget{500};
};

struct SearchOutcome {
  enum class Status { found, too_slow, failed };
  Status status = Status::failed;
  SearchHits hits;
};

struct SearchJob {
  std::string keyword, host;
  std::int64_t offset = 0;
  int limit = 0;
};

class Searches {
 public:
  using Done = std::function<void(SearchOutcome)>;
  // One thread for each reader.
  Searches(std::vector<std::unique_ptr<SearchIndex>> readers, SearchLimits limits);
  // Searches still waiting are answered as too slow.
  ~Searches();
  Searches(const Searches&) = delete;
  Searches& operator=(const Searches&) = delete;

  // Queues the search and calls `done` once with its outcome, on a search thread; false,
  // calling nothing, when the queue is full.
  bool submit(SearchJob job, Done done);

 private:
  struct Waiting {
    SearchJob job;
    Done done;
    std::chrono::steady_clock::time_point deadline;
  };
  void run(SearchIndex& reader);

  const SearchLimits limits_;
  std::vector<std::unique_ptr<SearchIndex>> readers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vexlune::server
