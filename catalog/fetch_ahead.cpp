/*
 * Worker threads claim file numbers under mutex_ and run the work with the lock released, so
 * transfers overlap. Each result is stored by its number and every waiter is woken. take moves
 * files out strictly in number order. known_good_, first_empty_ and next_take_ bound how far ahead
 * may_start lets the workers run.
 */
#include "catalog/fetch_ahead.h"

#include <algorithm>

#include "net/stop.h"

namespace vexlune {
namespace {

enum : int { WAITING = 0, ROWS = 1, EMPTY = 2 };

}  // namespace

FetchAhead::FetchAhead(Work work, int last, int width, std::stop_token stop)
    : work_(std::move(work)),
      last_(std::max(last, 0)),
      width_(std::max(width, 1)),
      forward_stop_(std::move(stop), [this] { stop_.request_stop(); }),
      state_(static_cast<size_t>(last_) + 2, WAITING),
      files_(static_cast<size_t>(last_) + 2) {
  // With last 0 no thread starts, and take returns nullopt at once.
  const int threads = std::min(width_, last_);
  for (int t = 0; t < threads; ++t)
    threads_.emplace_back([this] { run(); });
}

FetchAhead::~FetchAhead() {
  stop_.request_stop();  // wakes every waiter; transfers in flight end with what they have
  threads_.clear();      // joins
}

bool FetchAhead::may_start() const {
  // With width 8 and nothing back yet, files 1 to 8 may start; file 9 waits for file 1's rows, and
  // while the reader waits on file 1 nothing past 16 starts.
  return next_start_ <= last_ && (first_empty_ == 0 || next_start_ < first_empty_) &&
         next_start_ <= known_good_ + width_ && next_start_ < next_take_ + 2 * width_;
}

void FetchAhead::run() {
  const std::stop_token stop = stop_.get_token();
  StopScope scope(stop);
  for (;;) {
    int number;
    {
      std::unique_lock lock(mutex_);
      const bool go = changed_.wait(lock, stop, [this] {
        return may_start() || next_start_ > last_ ||
               (first_empty_ != 0 && next_start_ >= first_empty_);
      });
      // A thread woken with nothing it may start, whether stopped or past the last or the first
      // empty file, leaves for good.
      if (!go || !may_start()) return;
      number = next_start_++;
    }
    File file = work_(number);
    {
      std::lock_guard lock(mutex_);
      state_[number] = file ? ROWS : EMPTY;
      files_[number] = std::move(file);
      if (state_[number] == EMPTY && (first_empty_ == 0 || number < first_empty_))
        first_empty_ = number;
      // Only an unbroken run of non-empty files from 1 counts, so one slow file holds back the
      // window for every file after it.
      while (known_good_ < last_ && state_[known_good_ + 1] == ROWS)
        ++known_good_;
    }
    changed_.notify_all();
  }
}

FetchAhead::File FetchAhead::take() {
  const std::stop_token stop = stop_.get_token();
  std::unique_lock lock(mutex_);
  if (next_take_ > last_) return std::nullopt;
  if (!changed_.wait(lock, stop, [this] { return state_[next_take_] != WAITING; }))
    return std::nullopt;
  File file = std::move(files_[next_take_]);
  ++next_take_;
  lock.unlock();
  changed_.notify_all();  // room for one more file ahead
  return file;
}

}  // namespace vexlune
