/*
 * Wires up the share-search page of the main window. install_search creates a SearchSession over
 * the window's controls and binds click, right-click and menu-item handlers, each holding a
 * shared_ptr to that session. The three buttons update the page box and start a worker thread
 * through start_worker, which copies the site filter and keyword and takes a new generation from
 * session->loads. A right-click stores the selected result's address for the two menu items to
 * copy or open. An exit hook empties the session's strings.
 */
#include "search/install.h"

#include <memory>

#include "app/app.h"
#include "app/open_link.h"
#include "search/share_search.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

using Worker = void (*)(App&, SearchSession&, std::uint64_t, const SearchQuery&);

// Starts `worker` for a fresh generation with the query as the page shows it now; the session
// lives as long as any worker needs it.
void start_worker(App& app, const std::shared_ptr<SearchSession>& session, Worker worker) {
  // The query is copied at click time, so later edits to the keyword box do not reach a worker
  // that is already running.
  SearchQuery query{session->site_filter, session->controls.keyword_box.text()};
  const std::uint64_t generation = session->loads.begin();
  // The lambda's copy of the shared_ptr keeps the session alive for as long as the thread runs.
  app.start_thread([session, worker, generation, query = std::move(query)](App& running) {
    worker(running, *session, generation, query);
  });
}

void search_clicked(App& app, const std::shared_ptr<SearchSession>& session) {
  const SearchPageControls& controls = session->controls;
  // An empty keyword shows a warning in the status label and starts no worker; the page box is
  // still reset to 1.
  if (controls.keyword_box.text().empty()) {
    controls.status_label.set_text_colour(NO_RESULT_COLOUR);
    controls.status_label.set_text(gbk("不要开玩笑,您还是要输入关键词吗！"));
  } else {
    // The first selected service in the table's order; with none selected the filter stays.
    for (std::size_t i = 0; i < SHARE_HOSTS.size(); ++i) {
      if (controls.service_radios[i]->checked()) {
        // The filter joins the prefix, the host and a trailing plus sign, so prefix "p" and host
        // "h" give "ph+".
        session->site_filter = concat(SHARE_HOSTS[i].filter_prefix, SHARE_HOSTS[i].host, "+");
        break;
      }
    }
    start_worker(app, session, share_search_new);
  }
  controls.page_box.set_text("1");
}

void next_clicked(App& app, const std::shared_ptr<SearchSession>& session) {
  ui::Control& page_box = session->controls.page_box;
  // The box text is read as a number and one is added, so "3" becomes "4", before the worker
  // starts.
  page_box.set_text(to_text(to_int(page_box.text()) + 1));
  start_worker(app, session, share_search_next);
}

void previous_clicked(App& app, const std::shared_ptr<SearchSession>& session) {
  ui::Control& page_box = session->controls.page_box;
  // On page "1" nothing happens: the box keeps its text and no worker starts.
  if (page_box.text() == "1") return;
  page_box.set_text(to_text(to_int(page_box.text()) - 1));
  start_worker(app, session, share_search_previous);
}

void result_right_clicked(App& app, SearchSession& session) {
  const ui::ListView& results = session.controls.results;
  constexpr int COLUMN_ADDRESS = 2;
  std::string link = results.cell(results.selected_row(), COLUMN_ADDRESS);
  // An empty address cell keeps the previously stored link and shows no menu.
  if (link.empty()) return;
  // Stored for the search menu's items, which read it when they are chosen.
  session.selected_link = std::move(link);
  ui::pop_up_menu(app.desktop(), app.main_window(), app.controls().search_menu.name());
}

}  // namespace

std::shared_ptr<SearchSession> install_search(App& app) {
  // The main window belongs to the App, so its handlers may hold the App by reference.
  ui::Window& window = app.main_window();
  auto session = std::make_shared<SearchSession>(app.main_window_ptr());
  const SearchPageControls& controls = session->controls;
  window.on(controls.search_button.name(), ui::Event::Click,
            [&app, session] { search_clicked(app, session); });
  window.on(controls.next_button.name(), ui::Event::Click,
            [&app, session] { next_clicked(app, session); });
  window.on(controls.previous_button.name(), ui::Event::Click,
            [&app, session] { previous_clicked(app, session); });
  window.on(controls.results.name(), ui::Event::ItemRightClick,
            [&app, session] { result_right_clicked(app, *session); });
  const std::string& menu = app.controls().search_menu.name();
  // Item 0 copies the stored link and item 1 opens it; both read selected_link at the moment they
  // are chosen, not when they are bound.
  window.on_menu_item(menu, 0,
                      [&app, session] { app.desktop().set_clipboard(session->selected_link); });
  window.on_menu_item(menu, 1,
                      [&app, session] { open_link(app.desktop(), session->selected_link); });
  app.hooks.exit.push_back([session](App&) {
    // Swapping with an empty string releases the strings' storage, not only their contents.
    std::string().swap(session->selected_link);
    std::string().swap(session->site_filter);
  });
  // Returned so the caller can reach the same session that the handlers share.
  return session;
}

}  // namespace vexlune
