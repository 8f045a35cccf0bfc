#pragma once
// Binds the handlers of page "网盘搜索": the search and paging buttons, the page-number box,
// and the result list's popup menu.

namespace vexlune {

class App;

void install_search(App& app);

}  // namespace vexlune
