#pragma once
// Loads into one list view kept apart. Every begin() empties the list and makes each load
// started before it stale: a stale load may finish its requests, but the writes it makes
// through write_if_current are dropped, so two quick clicks never mix their rows and the
// newest request wins.

#include <cstdint>
#include <mutex>

#include "app/ui/control.h"

namespace vexlune::ui {

class Generations {
 public:
  explicit Generations(ListView& list) : list_(list) {}

  // Any thread: empties the list and returns the new generation, for the load about to start.
  std::uint64_t begin() {
    return begin_with([] {});
  }
  // begin() with `write` under the same lock, for a click that also moves a page.
  template <typename Write>
  std::uint64_t begin_with(Write write) {
    std::lock_guard lock(mutex_);
    list_.clear();
    write();
    return ++generation_;
  }
  // Runs `write` only while `generation` is the newest, atomically with respect to begin().
  template <typename Write>
  bool write_if_current(std::uint64_t generation, Write write) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return false;
    write();
    return true;
  }

 private:
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  ListView& list_;
};

}  // namespace vexlune::ui
