#pragma once
// The board list's right-click and the items of its menu "群共享菜单".

#include <string>

namespace vexlune {

class App;
class BoardSession;

// The fixed picture every board entry's introduction window shows.
std::string board_poster_url(const App& app);

// Right-click on a board row: remembers its address, name and introduction with the board
// poster in the selected_* fields and pops up "群共享菜单". No row selected: nothing changes.
void select_board_row(App& app, const BoardSession& session);

// "群共享菜单" items by index: 百度群介绍, 打开群地址, 复制群地址.
void show_group_intro(App& app);
void open_group_address(App& app);
void copy_group_address(App& app);

}  // namespace vexlune
