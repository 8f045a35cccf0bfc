#pragma once
// The App object owns AppState, the window models and their load timer, the endpoints and the
// desktop services.
// Feature routines take it as their first argument. It is always held by a shared_ptr so that
// workers keep it alive while they run, also after the main window has closed.

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/endpoints.h"
#include "app/load_timer.h"
#include "app/main_window_controls.h"
#include "app/ui/desktop.h"
#include "app/ui/style.h"
#include "app/ui/window.h"

namespace vexlune {

class App;

// The workers that the tab-click handler starts; features fill them in when installed.
struct PageLoaders {
  // Page 0 "百度云", page 1 "360云盘": each runs on the claim the tab click took for it.
  std::array<std::function<void(App&, LoadTimer::Claim)>, 2> catalog;
  std::function<void(App&)> board;  // page 3
};

// What features add to the program's start and end, run in the order they were installed.
struct FeatureHooks {
  std::vector<std::function<void(App&)>> main_window_created;  // first in its creation handler
  std::vector<std::function<void(App&)>> exit;                 // the exit routine
};

class App : public std::enable_shared_from_this<App> {
 public:
  static std::shared_ptr<App> create(Endpoints endpoints, std::shared_ptr<ui::Desktop> desktop);

  AppState state;
  PageLoaders loaders;
  FeatureHooks hooks;
  ui::Appearance appearance;

  const Endpoints& endpoints() const { return endpoints_; }
  ui::Desktop& desktop() const { return *desktop_; }
  ui::Window& main_window() const { return *main_window_; }
  std::shared_ptr<ui::Window> main_window_ptr() const { return main_window_; }
  const MainWindowControls& controls() const { return controls_; }
  // The main window's timer, which the page loads share (app/load_timer.h).
  LoadTimer& load_timer() { return load_timer_; }

  // Starts a worker that keeps the App alive while it runs. It runs inside the App's stop
  // scope: its transfers end once a stop is requested (net/stop.h).
  void start_thread(std::function<void(App&)> routine);
  // For tests and shutdown: how many workers still run, and a bounded wait for none.
  int running_workers() const { return running_workers_.load(); }
  bool wait_for_workers(int timeout_ms);

  // Asks every worker to end: transfers in flight end, loops end before their next step.
  void request_stop() { stop_.request_stop(); }
  bool stop_requested() const { return stop_.stop_requested(); }
  // For threads a worker starts itself: run them in a StopScope of this token too.
  std::stop_token stop_token() const { return stop_.get_token(); }
  // Requests the stop and waits up to `timeout_ms` for the workers; true when none is left.
  bool stop_workers(int timeout_ms);

  // The routine the program runs at its end, after the event loop: the features' exit hooks,
  // which free what they keep. Runs the first time it is called; later calls do nothing.
  void run_exit_routine();
  bool exit_routine_ran() const { return exit_routine_ran_.load(); }

 private:
  App(Endpoints endpoints, std::shared_ptr<ui::Desktop> desktop);

  const Endpoints endpoints_;
  const std::shared_ptr<ui::Desktop> desktop_;
  const std::shared_ptr<ui::Window> main_window_;
  const MainWindowControls controls_;  // after the window it refers to
  LoadTimer load_timer_;               // after the controls: it runs controls_.timer
  std::stop_source stop_;
  std::atomic<int> running_workers_{0};
  std::mutex workers_mutex_;
  std::condition_variable workers_done_;
  std::atomic<bool> exit_routine_ran_{false};
};

}  // namespace vexlune
