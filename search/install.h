#pragma once
// Binds the handlers of page "网盘搜索": the search and paging buttons, the page-number box,
// and the result list's popup menu.

#include <memory>

namespace vexlune {

class App;
class SearchSession;

// Returns the page's session (tests look at it; the handlers keep it). The program's end frees
// its texts.
std::shared_ptr<SearchSession> install_search(App& app);

}  // namespace vexlune
