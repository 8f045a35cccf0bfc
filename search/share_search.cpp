/*
 * Fetches and scrapes search-engine result pages for the share-link search and writes their rows,
 * count label and paging buttons onto the page. Each public worker runs run_worker with its own
 * WorkerRule, which makes up to two passes. Each pass asks the rule for its "first" offset, builds
 * the URL, fetches the reply, converts it to GBK and reads it with read_result_page. Every control
 * write in a pass goes through loads.write_if_current with the worker's generation, so a worker of
 * an older generation still sends its requests but shows nothing.
 */
#include "search/share_search.h"

#include "app/app.h"
#include "net/fetch.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/search_page.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

// How a worker's passes go: the "first" of each pass, and whether a page saying that nothing
// was found ends the loop.
struct WorkerRule {
  // Called before each pass with the pass number (1 or 2); returns the "first" to send.
  int (*first_of_pass)(SearchSession& session, int pass);
  // False only for the next page: there a page saying nothing was found still goes on to append
  // its empty rows and set the buttons.
  bool no_result_ends_loop;
};

int new_search_first(SearchSession&, int pass) {
  return pass == 1 ? 0 : 1 + 10;  // after pass 1 the offset is the pass number plus 10
}
// Adds 10 atomically and returns the new value, so from 11 the two passes send 21 and 31 and leave
// search_first at 31.
int next_page_first(SearchSession& session, int) {
  return session.search_first += 10;
}
// Nothing bounds it, so from 11 the passes send 1 and then -9.
int previous_page_first(SearchSession& session, int) {
  return session.search_first -= 10;
}

constexpr WorkerRule NEW_SEARCH{new_search_first, true};
constexpr WorkerRule NEXT_PAGE{next_page_first, false};
constexpr WorkerRule PREVIOUS_PAGE{previous_page_first, true};

struct Worker {
  App& app;
  SearchSession& session;
  std::uint64_t generation;
  const SearchQuery& query;
  // Incremented before each row is added and kept across both passes, so after ten rows in pass 1
  // the second pass's rows go on from 11.
  int row_counter = 0;
};

// One pass; false when it ends the worker's loop.
bool share_search_pass(Worker& worker, const WorkerRule& rule, int pass) {
  App& app = worker.app;
  const SearchPageControls& controls = worker.session.controls;
  const int first = rule.first_of_pass(worker.session, pass);
  const std::string url = search_request_url(app.endpoints().search_url, worker.query.site_filter,
                                             worker.query.keyword, first);
  const ResultPage page = read_result_page(utf8_to_gbk(fetch_url(url)));

  const auto write = [&](auto what) {
    worker.session.loads.write_if_current(worker.generation, what);
  };
  if (page.no_result) {
    static const std::string none_found = gbk("找到相关结果0个");
    write([&] {
      controls.status_label.set_text_colour(NO_RESULT_COLOUR);
      controls.status_label.set_text(none_found);
    });
    if (rule.no_result_ends_loop) return false;
  } else {
    write([&] {
      controls.status_label.set_text_colour(COUNT_COLOUR);
      controls.status_label.set_text(page.count_text);
    });
  }
  write([&] {
    std::vector<ui::ListView::Row> rows;
    rows.reserve(page.results.size());
    for (const SearchResult& result : page.results)
      rows.push_back({to_text(++worker.row_counter), result.title, result.address});
    controls.results.append_rows(rows);
  });
  // With no next link only the next button changes and the previous button keeps its state; with
  // one, previous follows has_previous, so pass 1 of a new search (first 0) on a page without a
  // previous link disables it.
  write([&] {
    controls.next_button.set_disabled(!page.has_next);
    if (page.has_next) controls.previous_button.set_disabled(!page.has_previous);
  });
  // A page without a next link ends the loop, so pass 2 is never sent.
  return page.has_next;
}

void run_worker(App& app, SearchSession& session, std::uint64_t generation,
                const SearchQuery& query, const WorkerRule& rule) {
  Worker worker{app, session, generation, query};
  // stop_requested is checked before every pass, so once a stop is requested no further request is
  // sent.
  for (int pass = 1; pass <= 2 && !app.stop_requested(); ++pass) {
    if (!share_search_pass(worker, rule, pass)) break;
  }
}

}  // namespace

SearchPageControls::SearchPageControls(const ui::Window& window)
    : keyword_box(window.control(gbk("编辑框3"))),
      search_button(window.control(gbk("按钮1"))),
      results(window.list(gbk("超级列表框3"))),
      next_button(window.control(gbk("按钮5"))),
      previous_button(window.control(gbk("按钮6"))),
      page_box(window.control(gbk("编辑框5"))),
      status_label(window.control(gbk("标签3"))) {
  for (std::size_t i = 0; i < SHARE_HOSTS.size(); ++i)
    service_radios[i] = &window.control(gbk(SHARE_HOSTS[i].radio_button));
}

std::string search_request_url(std::string_view engine, std::string_view site_filter,
                               std::string_view keyword, int first) {
  return concat(engine, "/search?q=", site_filter, url_encode(keyword, true, true),
                "&first=", to_text(first));
}

void share_search_new(App& app, SearchSession& session, std::uint64_t generation,
                      const SearchQuery& query) {
  run_worker(app, session, generation, query, NEW_SEARCH);
  session.search_first = 11;  // however the loop ended
}

void share_search_next(App& app, SearchSession& session, std::uint64_t generation,
                       const SearchQuery& query) {
  run_worker(app, session, generation, query, NEXT_PAGE);
}

void share_search_previous(App& app, SearchSession& session, std::uint64_t generation,
                           const SearchQuery& query) {
  run_worker(app, session, generation, query, PREVIOUS_PAGE);
}

}  // namespace vexlune
