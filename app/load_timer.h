#pragma once
// The main window's timer 时钟1 as the page loads use it: it ticks about once a millisecond while
// a load runs, and the labels show the ticks counted as milliseconds.

#include <atomic>
#include <cstdint>
#include <optional>

namespace vexlune {

namespace ui {
class Control;
}

class LoadTimer {
 public:
  explicit LoadTimer(ui::Control& timer) : timer_(timer) {}
  LoadTimer(const LoadTimer&) = delete;
  LoadTimer& operator=(const LoadTimer&) = delete;

  // A catalog load's hold on the timer: catalog loads take turns, so while one claim lives no
  // other is given. The load ends it (or its destruction does): the count starts again from 0
  // and the timer is free for the next catalog load.
  class Claim {
   public:
    Claim(Claim&& other) noexcept : timer_(other.timer_) { other.timer_ = nullptr; }
    Claim& operator=(Claim&&) = delete;
    ~Claim() { end(); }
    void end();

   private:
    friend class LoadTimer;
    explicit Claim(LoadTimer& timer) : timer_(&timer) {}
    LoadTimer* timer_;  // null once ended or moved from
  };

  // Lets catalog loads claim the timer; until the main window's creation none may.
  void make_idle() { load_idle_.store(1); }
  // The timer for one catalog load; nothing, and nothing changed, while another holds it.
  std::optional<Claim> claim();
  // 1 while no catalog load holds the timer, else 0.
  std::int32_t load_idle() const { return load_idle_.load(); }

  // Lets the timer tick. A load calls this (and stop) where it writes the main window.
  void start();
  // Stops the ticking; returns the count so far, for the load's "加载完成" text.
  std::int32_t stop();
  // One tick: counts it and returns the count so far, for the running text.
  std::int32_t tick() { return elapsed_ticks_.fetch_add(1) + 1; }
  std::int32_t elapsed_ticks() const { return elapsed_ticks_.load(); }
  // Counts from 0 again. A catalog claim's end does this; the board's first page does it
  // itself, while its later pages go on counting from where the last one stopped.
  void restart_count() { elapsed_ticks_.store(0); }

 private:
  ui::Control& timer_;
  std::atomic<std::int32_t> load_idle_{0};
  std::atomic<std::int32_t> elapsed_ticks_{0};
};

}  // namespace vexlune
