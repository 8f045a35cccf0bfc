#pragma once
// The catalog lists' right-click and the row actions of the main window's menu "菜单", which the
// board's "群共享菜单" shares.

#include <string>

#include "catalog/selected_row.h"

namespace vexlune {

class App;
namespace ui {
class ListView;
}

// Reads the selected row of a list in the catalogs' columns: its link into `link`, its name,
// poster and introduction into `movie`. False, changing nothing, when the row has no name (none
// selected, or one still being filled).
bool remember_selected_row(const ui::ListView& list, std::string& link, MovieIntro& movie);

// Right-click on a catalog row: remembers it in `selected` and pops up "菜单". A row without a
// name does nothing.
void select_catalog_row(App& app, SelectedRow& selected, const ui::ListView& list);

// The menu's items by index: 影片介绍, 打开资源, 复制地址, on the row remembered.
void show_selected_intro(App& app, const SelectedRow& selected);
void open_selected_link(App& app, const SelectedRow& selected);
void copy_selected_link(App& app, const SelectedRow& selected);

}  // namespace vexlune
