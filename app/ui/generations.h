#pragma once
// Loads into one list view kept apart. Every begin() empties the list and makes each load
// started before it stale: a stale load may finish its requests, but the writes it makes
// through write_if_current are dropped, so two quick clicks never mix their rows and the
// newest request wins. Writes are dropped too once the list's window has closed.

#include <cstdint>
#include <mutex>
#include <utility>

#include "app/ui/control.h"
#include "app/ui/window.h"

namespace vexlune::ui {

class Generations {
 public:
  Generations(ListView& list, WindowHandle window) : list_(list), window_(std::move(window)) {}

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
  // Runs `write` only while `generation` is the newest, atomically with respect to begin(),
  // and while the window is open.
  template <typename Write>
  bool write_if_current(std::uint64_t generation, Write write) {
    bool written = false;
    window_.run_if_open([&](Window&) {
      std::lock_guard lock(mutex_);
      if (generation != generation_) return;
      write();
      written = true;
    });
    return written;
  }

 private:
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  ListView& list_;
  const WindowHandle window_;
};

}  // namespace vexlune::ui
