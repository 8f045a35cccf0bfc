#pragma once
// The share-link search of page "网盘搜索": the three workers that fetch and scrape result
// pages, and the pass they all run. The click handlers that start them are in search/install.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/generations.h"
#include "app/ui/window.h"

namespace vexlune {

class App;

// The controls of the search page, resolved once.
struct SearchPageControls {
  explicit SearchPageControls(const ui::Window& window);

  ui::Control& keyword_box;      // 编辑框3
  ui::Control& search_button;    // 按钮1
  ui::ListView& results;         // 超级列表框3: 序号, 文件名, 链接
  ui::Control& next_button;      // 按钮5
  ui::Control& previous_button;  // 按钮6
  ui::Control& page_box;         // 编辑框5
  ui::Control& status_label;     // 标签3
  // The service radio buttons in the order of SHARE_HOSTS (wire/share_hosts.h).
  std::array<ui::Control*, 5> service_radios;
};

// What the page's handlers and workers share. A click that empties the list begins a new
// generation of `loads`; a worker of an older one still makes its requests and moves
// search_first, but its rows, label and button writes are dropped, as are those of any worker
// once the main window has closed.
class SearchSession {
 public:
  explicit SearchSession(const std::shared_ptr<ui::Window>& window)
      : controls(*window), loads(controls.results, ui::WindowHandle(window)) {}

  const SearchPageControls controls;
  ui::Generations loads;
  // The "first" of the last pass sent; the paging workers move it on from there.
  std::atomic<std::int32_t> search_first{0};
  // The rest are the UI thread's. The service filter the search button last chose
  // ("site%3a" + host + "+"); workers get a copy in their query.
  std::string site_filter;
  // The address last right-clicked, for the items of "搜索菜单".
  std::string selected_link;
};

// What a search click asks for, read from the page at the click and handed to the worker: its
// passes send it unchanged, whatever the page shows meanwhile.
struct SearchQuery {
  std::string site_filter;  // the session's, as the search button last set it
  std::string keyword;      // 编辑框3
};

// Label colours, 0x00BBGGRR.
inline constexpr std::uint32_t NO_RESULT_COLOUR = 255;   // red
inline constexpr std::uint32_t COUNT_COLOUR = 0xFF8080;  // light blue

// The three workers: a new search (first 0 then 11), the next page (search_first + 10 per
// pass) and the previous page (search_first − 10 per pass). `generation` comes from begin().
void share_search_new(App& app, SearchSession& session, std::uint64_t generation,
                      const SearchQuery& query);
void share_search_next(App& app, SearchSession& session, std::uint64_t generation,
                       const SearchQuery& query);
void share_search_previous(App& app, SearchSession& session, std::uint64_t generation,
                           const SearchQuery& query);

// The URL of one pass: the engine's "/search?q=" + site filter + the keyword as percent-encoded
// UTF-8 ("%20" for a space) + "&first=" + first.
std::string search_request_url(std::string_view engine, std::string_view site_filter,
                               std::string_view keyword, int first);

}  // namespace vexlune
