/*
 * Drives program_start and App on the headless backend to check the order of the start and end
 * steps. Snapshot::of reads the state the program exposes at each point where the backend or the
 * test blog calls back into the test: window creation, the notice fetch, the message box and the
 * event loop. These hooks share captured locals. `starting` is set by the creation hook so that
 * the later blog and message-box callbacks can reach the App. Further tests cover a missing
 * toolkit, the skin's creation handler, ending while a worker ignores the stop request, and
 * running the exit routine twice.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/main_window_layout.h"
#include "app/test_support.h"
#include "skin/install.h"
#include "skin/skin.h"
#include "text/codepage.h"

namespace vexlune {
namespace {

using headless::gbk;

// What the program looked like at one moment of its start.
struct Snapshot {
  bool state_built = false;
  bool released = false;
  // -1 marks a snapshot that was never taken, so it differs from a real 0.
  int version_base = -1;
  int load_idle = -1;
  int page = -1;
  bool menus_hidden = false;
  int skin_hue = -1;
  std::string status_part5;

  static Snapshot of(App& app, const SkinState& skin) {
    ui::Window& window = app.main_window();
    Snapshot s;
    s.state_built = skin.skin_module != nullptr;
    s.released = app.exit_routine_ran();
    s.version_base = app.state.notice_version_base;
    s.load_idle = app.load_timer().load_idle();
    s.page = window.control(gbk("选择夹1")).current_page();
    // The menus count as hidden only when none of the three is visible; one visible menu makes
    // this false.
    s.menus_hidden = true;
    for (const char* menu : {"菜单", "搜索菜单", "群共享菜单"})
      s.menus_hidden = s.menus_hidden && !window.control(gbk(menu)).visible();
    s.skin_hue = skin.skin_hue;
    s.status_part5 = window.status_bar(gbk("状态条1")).part_text(5);
    return s;
  }
};

TEST(ProgramStart, RunsItsStepsInOrderAndReleasesOnceAfterTheEventLoop) {
  TestBlog blog;
  headless::HeadlessBackend backend;
  // Atomic because the blog callback may run on a different thread from the one that sets it.
  std::atomic<App*> starting{nullptr};
  Snapshot at_create_window, at_notice_fetch, in_event_loop;
  std::shared_ptr<App> kept;
  std::shared_ptr<SkinState> skin;

  // The single answer both takes a snapshot mid-creation and supplies the notice page: status text
  // S and version 9.
  blog.answer([&](const testing::Request&) {
    at_notice_fetch = Snapshot::of(*starting.load(), *skin);
    return testing::Response{.body = "状态条=S</P>版本号=9</P>"};
  });
  // Answers the one prompt with No; the test later checks that exactly one box was shown.
  backend.script().set_message_box_handler([&](const headless::MessageBox&) {
    // The prompt comes after the status text was shown.
    EXPECT_EQ(Snapshot::of(*starting.load(), *skin).status_part5, "S");
    return ui::ANSWER_NO;
  });
  backend.set_on_create_window([&](App& app) {
    starting = &app;
    at_create_window = Snapshot::of(app, *skin);
  });
  // Runs inside the event loop; keeping a shared_ptr lets the App be inspected after program_start
  // has returned.
  backend.set_session([&](App& app) {
    in_event_loop = Snapshot::of(app, *skin);
    EXPECT_EQ(app.main_window().list(gbk("超级列表框1")).row_count(), 0);
    EXPECT_EQ(app.main_window().list(gbk("群共享列表框")).row_count(), 0);
    kept = app.shared_from_this();
  });

  // The install argument takes the place of install_features, so only the skin is installed and
  // its state is captured.
  EXPECT_EQ(program_start(backend, test_endpoints(blog.url()),
                          [&](App& app) { skin = install_skin(app); }),
            0);

  EXPECT_EQ(backend.calls(), (std::vector<std::string>{"init_toolkit", "create_window MainWindow",
                                                       "run_event_loop", "event_loop_ended"}));
  // The window is created on a built state, before its creation handler has run.
  EXPECT_TRUE(at_create_window.state_built);
  EXPECT_EQ(at_create_window.version_base, 0);
  EXPECT_EQ(at_create_window.load_idle, 0);
  EXPECT_EQ(at_create_window.page, 0);
  EXPECT_FALSE(at_create_window.menus_hidden);
  // The notice page is read last in the creation handler.
  EXPECT_EQ(at_notice_fetch.skin_hue, 180);
  EXPECT_EQ(at_notice_fetch.version_base, 3);
  EXPECT_EQ(at_notice_fetch.page, PAGE_REQUEST);
  EXPECT_TRUE(at_notice_fetch.menus_hidden);
  EXPECT_EQ(at_notice_fetch.load_idle, 1);
  EXPECT_EQ(at_notice_fetch.status_part5, gbk("提供最新最全的电影资源就找Vexlune"));
  // The loop starts after the handler, prompt answered, and before the exit routine.
  EXPECT_EQ(in_event_loop.status_part5, "S");
  EXPECT_EQ(backend.script().message_boxes().size(), 1u);
  EXPECT_FALSE(in_event_loop.released);
  EXPECT_TRUE(in_event_loop.state_built);

  // After program_start returns, the exit routine has run: the skin module is freed and its data
  // and colour settings are zeroed.
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->exit_routine_ran());
  EXPECT_FALSE(skin->skin_module);
  EXPECT_EQ(skin->skin_data, "");
  EXPECT_EQ(skin->skin_saturation, 0);
  EXPECT_EQ(skin->skin_brightness, 0);
  EXPECT_EQ(blog.requests().size(), 1u);
  // Lets any remaining workers finish before the App is released at the end of the test.
  kept->wait_for_workers(10000);
}

// When init_toolkit fails, program_start returns 1 without creating the window or entering the
// loop.
TEST(ProgramStart, WithoutAToolkitEndsBeforeBuildingAnything) {
  headless::HeadlessBackend backend;
  backend.set_toolkit_available(false);
  bool looped = false;
  backend.set_session([&](App&) { looped = true; });
  EXPECT_EQ(program_start(backend, test_endpoints("http://127.0.0.1:9")), 1);
  EXPECT_EQ(backend.calls(), std::vector<std::string>{"init_toolkit"});
  EXPECT_FALSE(looped);
}

// StartedProgram runs a full start with only the skin installed; the checks cover what the skin
// handler sets and confirm that controls and the clock timer keep their initial state.
TEST(ProgramStart, CreationHandlerAttachesTheSkinAndLeavesTheRestAlone) {
  std::shared_ptr<SkinState> skin;
  StartedProgram program([&](App& app) { skin = install_skin(app); });
  const SkinState& state = *skin;
  EXPECT_EQ(state.skin_data, SKIN_FILE);
  EXPECT_EQ(state.skin_hue, 180);
  ASSERT_TRUE(state.skin_module);
  EXPECT_NE(state.skin_module->base_address(), 0u);
  EXPECT_EQ(program.app->appearance.style->colour(ui::StylePart::WindowBackground), 0xF4F1EAu);
  ui::Window& window = program.window();
  EXPECT_EQ(window.title(), gbk("Vexlune资源器[最新最全的电影资源] v 3.0"));
  for (const auto& control : window.controls()) {
    if (control->kind() != ui::ControlKind::Menu) {
      EXPECT_TRUE(control->visible()) << control->name();
    }
  }
  EXPECT_EQ(window.control(gbk("时钟1")).timer_period(), 0);
}

// Closing the window while a worker that never looks at the stop request still runs: the
// program waits for it a bounded time, then ends without freeing the state the worker still
// writes, which stays alive until the worker is done.
TEST(ProgramEnd, ClosingWhileAWorkerIgnoresTheStopLeavesItsStateInPlace) {
  TestBlog blog;
  headless::HeadlessBackend backend;
  // Shared pointers are captured by value because the loader keeps running on its worker thread
  // after program_start has returned.
  auto finish = std::make_shared<std::atomic<bool>>(false);
  auto answer_after_close = std::make_shared<std::atomic<int>>(-1);
  std::weak_ptr<App> weak;
  std::shared_ptr<SkinState> skin;
  auto install = [&](App& app) {
    skin = install_skin(app);
    // The first catalog loader is replaced by one that appends rows until `finish` is set, never
    // looks at stop_requested, and holds its claim on the load timer until its end.
    app.loaders.catalog[0] = [finish, answer_after_close](App& loading, LoadTimer::Claim claim) {
      ui::Window& window = loading.main_window();
      window.control(gbk("时钟1")).set_timer_period(1);
      while (!*finish) {
        window.list(gbk("超级列表框1")).append_row({"row", "link"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      window.control(gbk("时钟1")).set_timer_period(0);
      window.control(gbk("标签8")).set_text("done");
      *answer_after_close = loading.desktop().message_box("late", ui::MB_YES_NO, "t");
      claim.end();
    };
  };
  backend.set_session([&](App& app) {
    // Rows appear only through the replaced loader, so more than 10 of them show the worker is
    // running.
    headless::select_page(app.main_window(), gbk("选择夹1"), PAGE_BAIDU);
    ASSERT_TRUE(headless::eventually(
        [&] { return app.main_window().list(gbk("超级列表框1")).row_count() > 10; }));
    // Only a weak reference is kept, so the test can later see whether the App is freed once the
    // worker ends.
    weak = app.weak_from_this();
  });

  EXPECT_EQ(program_start(backend, test_endpoints(blog.url()), install), 0);

  auto app = weak.lock();
  ASSERT_TRUE(app);
  // The stop was requested but the exit routine did not run: the skin module is still loaded and
  // load_idle 0 shows the load is still claimed.
  EXPECT_TRUE(app->stop_requested());
  EXPECT_FALSE(app->exit_routine_ran());
  EXPECT_TRUE(skin->skin_module);
  EXPECT_EQ(app->load_timer().load_idle(), 0);
  // Once the test drops its reference and the worker finishes, the App is expected to expire,
  // which shows the worker held the last reference.
  app.reset();
  *finish = true;
  EXPECT_TRUE(headless::eventually([&] { return weak.expired(); }));
  EXPECT_EQ(*answer_after_close, ui::ANSWER_NO);
}

// Calls run_exit_routine directly twice: the first call frees the skin module and clears
// skin_data, and the second finds nothing left to free.
TEST(SkinFeature, TheExitRoutineFreesTheSkinOnce) {
  headless::HeadlessBackend backend;
  ASSERT_TRUE(backend.init_toolkit());
  auto app = App::create(test_endpoints("http://127.0.0.1:9"), backend.desktop());
  const std::shared_ptr<SkinState> skin = install_skin(*app);
  ASSERT_TRUE(skin->skin_module);
  // A non-empty value, so that clearing it can be observed.
  skin->skin_data = ".SHE";
  app->run_exit_routine();
  EXPECT_FALSE(skin->skin_module);
  EXPECT_TRUE(skin->skin_data.empty());
  app->run_exit_routine();  // a second run finds nothing to free
  EXPECT_FALSE(skin->skin_module);
}

}  // namespace
}  // namespace vexlune
