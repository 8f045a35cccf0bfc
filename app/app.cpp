/*
 * Creates the App and tracks its worker threads. Each worker holds a shared_ptr to the App and
 * counts itself in running_workers_. When it ends it notifies workers_done_, so stop_workers and
 * wait_for_workers can wait for the count to reach zero.
 */
#include "app/app.h"

#include <chrono>
#include <thread>

#include "app/main_window_layout.h"
#include "app/ui/gbk_layout.h"
#include "net/stop.h"

namespace vexlune {

std::shared_ptr<App> App::create(Endpoints endpoints, std::shared_ptr<ui::Desktop> desktop) {
  // Plain new, because make_shared cannot reach the private constructor.
  return std::shared_ptr<App>(new App(std::move(endpoints), std::move(desktop)));
}

App::App(Endpoints endpoints, std::shared_ptr<ui::Desktop> desktop)
    : endpoints_(std::move(endpoints)),
      desktop_(std::move(desktop)),
      main_window_(std::make_shared<ui::Window>(
          ui::gbk_window_layout(main_window_layout(endpoints_.maker_url)))),
      controls_(*main_window_),
      load_timer_(controls_.timer) {}

void App::start_thread(std::function<void(App&)> routine) {
  running_workers_.fetch_add(1);
  std::thread([self = shared_from_this(), routine = std::move(routine)] {
    {
      StopScope scope(self->stop_.get_token());
      routine(*self);
    }
    // The decrement happens under the mutex, so a waiter between testing its predicate and going
    // to sleep cannot miss this notify.
    std::lock_guard lock(self->workers_mutex_);
    self->running_workers_.fetch_sub(1);
    self->workers_done_.notify_all();
  }).detach();
}

bool App::wait_for_workers(int timeout_ms) {
  std::unique_lock lock(workers_mutex_);
  return workers_done_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [this] { return running_workers_.load() == 0; });
}

bool App::stop_workers(int timeout_ms) {
  request_stop();
  return wait_for_workers(timeout_ms);
}

void App::run_exit_routine() {
  // exchange lets exactly one caller, on any thread, see false.
  if (exit_routine_ran_.exchange(true)) return;
  for (const auto& hook : hooks.exit)
    hook(*this);
}

}  // namespace vexlune
