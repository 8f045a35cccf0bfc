#include "app/main_window.h"

#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/main_window_layout.h"
#include "app/notice_page.h"
#include "app/open_link.h"
#include "text/codepage.h"
#include "text/text.h"

namespace vexlune {
namespace {

// Binds `handler` so that it runs only while the App is alive.
ui::Window::Handler weakly(App& app, void (*handler)(App&)) {
  return [weak = app.weak_from_this(), handler] {
    if (auto app = weak.lock()) handler(*app);
  };
}

}  // namespace

void bind_main_window(App& app) {
  ui::Window& window = app.main_window();
  const MainWindowControls& controls = app.controls();
  window.on("", ui::Event::Created, weakly(app, main_window_created));
  window.on(controls.tabs.name(), ui::Event::Click, weakly(app, tab_clicked));
  window.on(controls.timer.name(), ui::Event::Tick, weakly(app, timer_ticked));
  for (ui::Control* slot : controls.ad_slots) {
    window.on(slot->name(), ui::Event::Click, [weak = app.weak_from_this(), slot] {
      if (auto app = weak.lock()) open_link(app->desktop(), slot->link_target());
    });
  }
}

void main_window_created(App& app) {
  const MainWindowControls& controls = app.controls();
  for (const auto& hook : app.hooks.main_window_created)
    hook(app);
  app.state.notice_version_base = 3;
  controls.tabs.set_current_page(PAGE_REQUEST);
  for (ui::Control* menu : {&controls.catalog_menu, &controls.search_menu, &controls.board_menu})
    menu->set_visible(false);
  app.load_timer().make_idle();
  read_notice_page(app);
}

void tab_clicked(App& app) {
  const MainWindowControls& controls = app.controls();
  const int page = controls.tabs.current_page();
  if (page == PAGE_BOARD) {
    if (controls.board_list.row_count() == 0 && app.loaders.board)
      app.start_thread(app.loaders.board);
    return;
  }
  if (page != PAGE_BAIDU && page != PAGE_360) return;
  if (controls.catalog_pages[page].list.row_count() > 0) return;
  // Claimed here rather than only when the worker begins, so that a second tab click before
  // the new worker has run cannot start a second catalog load.
  std::optional<LoadTimer::Claim> claim = app.load_timer().claim();
  if (!claim) {
    app.desktop().message_box(gbk("您还有资源没有加载完成,请等资源加载完成在尝试!"),
                              ui::MB_OK_INFORMATION, gbk("提示"));
    return;
  }
  const auto& loader = app.loaders.catalog[page];
  if (!loader) return;  // the claim ends here: nothing loads, the timer is free again
  // A worker must be copyable and the claim is not: it rides in a shared holder, moved out
  // once, when the worker runs.
  auto held = std::make_shared<LoadTimer::Claim>(std::move(*claim));
  app.start_thread([loader, held](App& running) { loader(running, std::move(*held)); });
}

void timer_ticked(App& app) {
  // Once, not per tick: a tick may come every millisecond.
  static const std::string loading_board = gbk("正在加载群数据");
  static const std::string loading_movies = gbk("正在加载电影资源");
  static const std::string took = gbk("  耗时  [ ");
  static const std::string milliseconds = gbk(" ] 毫秒");

  const std::int32_t ticks = app.load_timer().tick();
  const MainWindowControls& controls = app.controls();
  const int page = controls.tabs.current_page();
  ui::Control* label = page == PAGE_BOARD ? &controls.board_load_label
                       : page == PAGE_BAIDU || page == PAGE_360
                           ? &controls.catalog_pages[page].load_label
                           : nullptr;
  if (!label) return;
  const std::string& what = page == PAGE_BOARD ? loading_board : loading_movies;
  label->set_text(concat(what, took, to_text(ticks), milliseconds));
}

}  // namespace vexlune
