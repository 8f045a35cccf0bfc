#pragma once

#include <memory>

#include "catalog/selected_row.h"

namespace vexlune {

class App;

// Binds the catalogs to a fresh App: the two page loaders the tab click starts, the search
// buttons, the lists' right-click and the items of MainWindow's menu "菜单". Returns the row
// both lists' menu acts on (tests look at it; the handlers keep it); the program's end frees it.
std::shared_ptr<SelectedRow> install_catalog(App& app);

}  // namespace vexlune
