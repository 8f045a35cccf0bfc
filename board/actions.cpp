/*
 * Handles a right-click on the board list. It reads the selected row's cells by column position,
 * using the BoardColumn order. It stores the link, name and introduction, along with the fixed
 * board poster address, in the session, then pops up the board's menu.
 */
#include "board/actions.h"

#include "app/app.h"
#include "board/session.h"
#include "text/text.h"
#include "wire/board.h"

namespace vexlune {
namespace {

enum BoardColumn { COLUMN_NUMBER, COLUMN_TIME, COLUMN_NAME, COLUMN_ADDRESS, COLUMN_INTRO };

}  // namespace

std::string board_poster_url(const App& app) {
  return concat(app.endpoints().maker_url, BOARD_POSTER_PATH);
}

void select_board_row(App& app, BoardSession& session) {
  const ui::ListView& list = session.controls.list;
  const int row = list.selected_row();
  // A blank number cell, which is also what an unselected row gives, leaves the session's
  // selection as it was and shows no menu.
  if (list.cell(row, COLUMN_NUMBER).empty()) return;
  session.selected = {.selected_link = list.cell(row, COLUMN_ADDRESS),
                      .movie = {.selected_name = list.cell(row, COLUMN_NAME),
                                .selected_poster_url = board_poster_url(app),
                                .selected_intro = list.cell(row, COLUMN_INTRO)}};
  ui::pop_up_menu(app.desktop(), app.main_window(), app.controls().board_menu.name());
}

}  // namespace vexlune
