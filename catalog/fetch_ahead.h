#pragma once
// Files 1, 2, ... fetched (and made ready) on a few threads ahead of the one reader that takes
// them in order, so that round trips overlap while each file still arrives whole and in turn.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "wire/catalog_file.h"

namespace vexlune {

class FetchAhead {
 public:
  // What the work made of one file; nullopt when its body was empty, which ends the series.
  using File = std::optional<TextRows>;
  // Fetches and parses file `number`; runs on the pool's threads, inside a stop scope whose
  // token asks its transfers to end.
  using Work = std::function<File(int number)>;

  // Starts up to `width` threads on files 1 … `last`. A file is only asked for once every file
  // more than `width` before it came back non-empty, so at most `width` requests go past the
  // first empty file; and at most twice `width` files wait for the reader. `stop` (the
  // program's) ends everything, as does the destructor.
  FetchAhead(Work work, int last, int width, std::stop_token stop);
  ~FetchAhead();
  FetchAhead(const FetchAhead&) = delete;
  FetchAhead& operator=(const FetchAhead&) = delete;

  // Blocks until the next file in order is in: its rows, or nullopt for an empty body, or for
  // the end of the series, or when stopped.
  File take();

 private:
  void run();
  bool may_start() const;  // with mutex_ held

  const Work work_;
  const int last_;
  const int width_;
  std::stop_source stop_;  // ours: the destructor ends transfers still in flight
  std::stop_callback<std::function<void()>> forward_stop_;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  int next_start_ = 1;                 // the next file to ask for
  int next_take_ = 1;                  // the next file the reader takes
  int known_good_ = 0;                 // files 1 … known_good_ came back non-empty
  int first_empty_ = 0;                // 0 until a file came back empty
  std::vector<int> state_;             // by number: 0 waiting, 1 rows in, 2 empty
  std::vector<File> files_;            // by number, until taken
  std::vector<std::jthread> threads_;  // last: they start once everything above is ready
};

}  // namespace vexlune
