#pragma once
// Binds the handlers of page "百度云群共享": the first load the tab click starts, publishing,
// paging and refreshing, and the board list's popup menu "群共享菜单".

namespace vexlune {

class App;

void install_board(App& app);

}  // namespace vexlune
