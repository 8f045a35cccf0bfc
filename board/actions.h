#pragma once
// The board list's right-click and the items of its menu "群共享菜单".

#include <string>

namespace vexlune {

class App;
class BoardSession;

// The fixed picture every board entry's introduction window shows.
std::string board_poster_url(const App& app);

// Right-click on a board row: remembers its address, name and introduction with the board
// poster in the session's selected row and pops up "群共享菜单". No row selected: nothing
// changes. The menu's items act on that row as the catalog menu's do (catalog/actions.h).
void select_board_row(App& app, BoardSession& session);

}  // namespace vexlune
