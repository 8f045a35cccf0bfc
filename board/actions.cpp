#include "board/actions.h"

#include "app/app.h"
#include "app/open_link.h"
#include "board/protocol.h"
#include "board/session.h"
#include "catalog/intro_window.h"
#include "text/text.h"

namespace vexlune {
namespace {

enum BoardColumn { COLUMN_NUMBER, COLUMN_TIME, COLUMN_NAME, COLUMN_ADDRESS, COLUMN_INTRO };

}  // namespace

std::string board_poster_url(const App& app) {
  return concat(app.endpoints().maker_url, BOARD_POSTER_PATH);
}

void select_board_row(App& app, const BoardSession& session) {
  const ui::ListView& list = session.controls.list;
  const int row = list.selected_row();
  if (list.cell(row, COLUMN_NUMBER).empty()) return;
  app.state.selected_link = list.cell(row, COLUMN_ADDRESS);
  app.state.selected_name = list.cell(row, COLUMN_NAME);
  app.state.selected_poster_url = board_poster_url(app);
  app.state.selected_intro = list.cell(row, COLUMN_INTRO);
  ui::pop_up_menu(app.desktop(), app.main_window(), app.controls().board_menu.name());
}

void show_group_intro(App& app) {
  open_intro_window(app);
}

void open_group_address(App& app) {
  open_link(app.desktop(), app.state.selected_link);
}

void copy_group_address(App& app) {
  app.desktop().set_clipboard(app.state.selected_link);
}

}  // namespace vexlune
