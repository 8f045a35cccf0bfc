#pragma once
// Binds the handlers of page "百度云群共享": the first load the tab click starts, publishing,
// paging and refreshing, and the board list's popup menu "群共享菜单".

#include <memory>

namespace vexlune {

class App;
class BoardSession;

// Returns the page's session (tests look at it; the handlers keep it). The program's end frees
// its selected row.
std::shared_ptr<BoardSession> install_board(App& app);

}  // namespace vexlune
