#pragma once
// One thread for a machine's life that ends a call past its deadline: armed when a call
// begins, disarmed when it ends, and calling `stop` (again every few milliseconds, in case a
// stop came before the engine had begun and was lost) while an armed call runs over.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vexlune::x86 {

class CallWatchdog {
 public:
  explicit CallWatchdog(std::function<void()> stop);
  ~CallWatchdog();
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  // The time each call may take from when it is armed.
  void set_budget(std::chrono::milliseconds budget);
  void arm();
  // Whether the call ran out of its budget.
  bool disarm();

 private:
  void watch();

  std::function<void()> stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::milliseconds budget_{0};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool timed_out_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the members it reads are made
};

}  // namespace vexlune::x86
