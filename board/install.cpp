/*
 * Wires the handlers of one page to a single BoardSession. Every lambda captures the shared_ptr,
 * so the session lives as long as any handler, and it captures the App by reference. Each paging
 * click first re-enables the opposite button and then starts a new load generation in pages. The
 * list's right-click records a row that the three popup-menu items act on later, and the exit hook
 * releases that row.
 */
#include "board/install.h"

#include <memory>

#include "app/app.h"
#include "board/actions.h"
#include "board/pages.h"
#include "board/publish.h"
#include "board/session.h"
#include "catalog/actions.h"

namespace vexlune {

std::shared_ptr<BoardSession> install_board(App& app) {
  // The main window belongs to the App, so its handlers may hold the App by reference.
  ui::Window& window = app.main_window();
  auto session = std::make_shared<BoardSession>(app.main_window_ptr());
  const BoardPageControls& controls = session->controls;
  // The tab click starts this only on an empty list.
  app.loaders.board = [session](App& running) {
    // Each run begins a new generation, so the list writes of workers from any earlier load are
    // skipped.
    board_first_load(running, session, session->loads.begin());
  };
  window.on(controls.publish_button.name(), ui::Event::Click,
            [&app, session] { publish_clicked(app, session); });
  window.on(controls.next_button.name(), ui::Event::Click, [&app, session] {
    // After a 上一页 click has disabled 上一页 at the newest page, moving to an older page makes it
    // usable again before next_page_move sets 下一页.
    if (session->controls.previous_button.disabled())
      session->controls.previous_button.set_disabled(false);
    start_next_page(app, session);
  });
  window.on(controls.previous_button.name(), ui::Event::Click, [&app, session] {
    if (session->controls.next_button.disabled()) session->controls.next_button.set_disabled(false);
    start_previous_page(app, session);
  });
  window.on(controls.refresh_button.name(), ui::Event::Click,
            [&app, session] { start_first_load(app, session); });
  window.on(controls.list.name(), ui::Event::ItemRightClick,
            [&app, session] { select_board_row(app, *session); });
  const std::string& menu = app.controls().board_menu.name();
  // "群共享菜单": 百度群介绍, 打开群地址, 复制群地址, on what the right-click remembered.
  window.on_menu_item(menu, 0, [&app, session] { show_selected_intro(app, session->selected); });
  window.on_menu_item(menu, 1, [&app, session] { open_selected_link(app, session->selected); });
  window.on_menu_item(menu, 2, [&app, session] { copy_selected_link(app, session->selected); });
  app.hooks.exit.push_back([session](App&) { release_selected_row(session->selected); });
  return session;
}

}  // namespace vexlune
