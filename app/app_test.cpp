/*
 * Checks that the exit routine runs only once and that a detached worker keeps its App alive,
 * using a headless desktop.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/headless/desktop.h"

namespace vexlune {
namespace {

std::shared_ptr<App> bare_app() {
  return App::create(Endpoints{}, std::make_shared<headless::HeadlessDesktop>());
}

TEST(App, TheExitRoutineRunsOnceWhoeverCallsItAndHowOften) {
  auto app = bare_app();
  std::atomic<int> runs{0};
  app->hooks.exit.push_back([&](App&) { ++runs; });
  EXPECT_FALSE(app->exit_routine_ran());
  std::vector<std::thread> callers;
  // Four threads race on the routine and a fifth call follows; the hook must still count exactly
  // one run.
  for (int i = 0; i < 4; ++i)
    callers.emplace_back([&] { app->run_exit_routine(); });
  for (auto& caller : callers)
    caller.join();
  app->run_exit_routine();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(app->exit_routine_ran());
}

TEST(App, AWorkerKeepsTheAppAliveUntilItEnds) {
  auto app = bare_app();
  std::weak_ptr<App> weak = app;
  // Shared, not on this stack: the worker may still read it after this test has returned.
  auto go = std::make_shared<std::atomic<bool>>(false);
  app->start_thread([go](App& running) {
    while (!*go)
      std::this_thread::yield();
    running.state.notice_version_base = 1;
  });
  EXPECT_EQ(app->running_workers(), 1);
  // With the test's handle gone, only the worker's captured copy holds the App, so weak stays
  // valid until go is set.
  app.reset();
  EXPECT_FALSE(weak.expired());
  *go = true;
  while (!weak.expired())
    std::this_thread::yield();
}

}  // namespace
}  // namespace vexlune
