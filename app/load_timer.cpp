/*
 * Hands out the single catalog claim on the load timer and sets the timer's period.
 */
#include "app/load_timer.h"

#include "app/ui/control.h"

namespace vexlune {

void LoadTimer::Claim::end() {
  if (!timer_) return;
  timer_->restart_count();
  timer_->make_idle();
  timer_ = nullptr;
}

std::optional<LoadTimer::Claim> LoadTimer::claim() {
  std::int32_t idle = 1;
  // An atomic 1-to-0 swap: only one concurrent caller wins, and before make_idle none can.
  if (!load_idle_.compare_exchange_strong(idle, 0)) return std::nullopt;
  return Claim(*this);
}

void LoadTimer::start() {
  timer_.set_timer_period(1);
}

std::int32_t LoadTimer::stop() {
  timer_.set_timer_period(0);
  return elapsed_ticks_.load();
}

}  // namespace vexlune
