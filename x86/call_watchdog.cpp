/*
 * A thread started in the constructor sleeps until arm sets a deadline and waits until then. It
 * then sets timed_out_ and calls stop every 10 ms until disarm clears the deadline. All state is
 * shared under mutex_. The destructor sets stopping_ and joins the thread.
 */
#include "x86/call_watchdog.h"

namespace vexlune::x86 {

CallWatchdog::CallWatchdog(std::function<void()> stop)
    : stop_(std::move(stop)), thread_([this] { watch(); }) {}

CallWatchdog::~CallWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CallWatchdog::set_budget(std::chrono::milliseconds budget) {
  std::lock_guard lock(mutex_);
  budget_ = budget;
}

void CallWatchdog::arm() {
  {
    std::lock_guard lock(mutex_);
    timed_out_ = false;
    // The budget is read when arm is called, so a set_budget call applies from the next arm.
    deadline_ = std::chrono::steady_clock::now() + budget_;
  }
  wake_.notify_all();
}

bool CallWatchdog::disarm() {
  std::lock_guard lock(mutex_);
  deadline_.reset();
  return timed_out_;
}

void CallWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      wake_.wait(lock);
    } else if (std::chrono::steady_clock::now() < *deadline_) {
      wake_.wait_until(lock, *deadline_);
    } else {
      timed_out_ = true;
      // stop_ runs with mutex_ held, so calling arm, disarm or set_budget from inside it would
      // deadlock.
      stop_();
      wake_.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
}

}  // namespace vexlune::x86
