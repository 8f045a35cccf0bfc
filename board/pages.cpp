/*
 * Loads the board list on worker threads, one page per lastid. Each click or load first takes a
 * generation from session.loads, and paging applies its move (board_last_id and the paging
 * buttons) inside begin_with, so consecutive clicks build on each other. The worker then requests
 * that lastid. Every later write to the controls goes through write_if_current, so a superseded
 * load leaves the list and labels alone. PageRule holds the three workers' differences, and
 * run_page applies them.
 */
#include "board/pages.h"

#include <vector>

#include "app/app.h"
#include "board/session.h"
#include "catalog/loader.h"
#include "net/web_request.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/board.h"

namespace vexlune {
namespace {

// How the three page workers differ.
struct PageRule {
  bool starts_timer;  // the first page runs on the first load's timer
  // Under the session's lock: the new board_last_id, with the buttons set before the request.
  int (*move)(BoardSession& session);
  // The button an empty page disables; null for none.
  ui::Control& (*empty_page_disables)(const BoardPageControls& controls);
  // Only the first page uses this: it restarts the timer's count and re-enables 刷新数据 after the
  // page is shown.
  bool resets_ticks_and_enables_refresh;
};

int first_page_move(BoardSession& session) {
  const BoardPageControls& controls = session.controls;
  // Example: board_total 37 gives 27, which enables 下一页 and disables 上一页. board_total 5 gives -5,
  // which disables 下一页 and clamps board_last_id to 1, so the request asks for lastid 1.
  const int last_id = session.board_total - BOARD_PAGE_STEP;
  if (last_id >= 0) {
    controls.next_button.set_disabled(false);
    controls.previous_button.set_disabled(true);
  } else {
    controls.next_button.set_disabled(true);
  }
  session.board_last_id = last_id < 0 ? 1 : last_id;
  return session.board_last_id;
}

int next_page_move(BoardSession& session) {
  // From 27 this gives 17, and 下一页 stays enabled. From 7 it gives -3, which disables 下一页 and
  // clamps to 1.
  const int last_id = session.board_last_id - BOARD_PAGE_STEP;
  session.controls.next_button.set_disabled(last_id <= 0);
  session.board_last_id = last_id <= 0 ? 1 : last_id;
  return session.board_last_id;
}

int previous_page_move(BoardSession& session) {
  // There is no upward clamp. With board_total 37, moving from 17 gives 27, which reaches
  // board_total - BOARD_PAGE_STEP and disables 上一页.
  const int last_id = session.board_last_id + BOARD_PAGE_STEP;
  if (last_id >= session.board_total - BOARD_PAGE_STEP)
    session.controls.previous_button.set_disabled(true);
  else
    session.controls.next_button.set_disabled(false);
  session.board_last_id = last_id;
  return last_id;
}

ui::Control& next_button(const BoardPageControls& controls) {
  return controls.next_button;
}
ui::Control& previous_button(const BoardPageControls& controls) {
  return controls.previous_button;
}

// FIRST_PAGE leaves the timer alone because board_first_load already started it. Each paging rule
// disables the button of its own direction when its page comes back empty.
constexpr PageRule FIRST_PAGE{false, first_page_move, nullptr, true};
constexpr PageRule NEXT_PAGE{true, next_page_move, next_button, false};
constexpr PageRule PREVIOUS_PAGE{true, previous_page_move, previous_button, false};

std::string board_url(const App& app) {
  return concat(app.endpoints().maker_url, BOARD_PATH);
}

std::string list_request(const App& app, int last_id) {
  return web_request_text(board_url(app), 1, list_body(last_id));
}

// Stops the load timer and shows how long the load took.
void show_load_finished(App& app, BoardSession& session) {
  session.controls.load_label.set_text(load_finished_text(app.load_timer().stop()));
}

void run_page(App& app, BoardSession& session, std::uint64_t generation, int last_id,
              const PageRule& rule) {
  if (rule.starts_timer)
    session.loads.write_if_current(generation, [&] { app.load_timer().start(); });
  // The request is sent whether or not this generation is still current. Only the row append and
  // the labels are gated.
  const int entries = board_fill_page(app, session, generation, last_id);
  session.loads.write_if_current(generation, [&] {
    if (entries == 0 && rule.empty_page_disables)
      rule.empty_page_disables(session.controls).set_disabled(true);
    show_load_finished(app, session);
    if (rule.resets_ticks_and_enables_refresh) app.load_timer().restart_count();
  });
  // Also when a newer load took the list over: a refresh is always worth offering by now.
  if (rule.resets_ticks_and_enables_refresh) {
    session.window.run_if_open(
        [&](ui::Window&) { session.controls.refresh_button.set_disabled(false); });
  }
}

using PageWorker = void (*)(App&, BoardSession&, std::uint64_t, int);

void start_page(App& app, const std::shared_ptr<BoardSession>& session, const PageRule& rule,
                PageWorker worker) {
  int last_id = 0;
  // begin_with runs the move as the generation begins, so last_id is filled before the thread
  // captures it by value.
  const std::uint64_t generation =
      session->loads.begin_with([&] { last_id = rule.move(*session); });
  app.start_thread([session, generation, last_id, worker](App& running) {
    worker(running, *session, generation, last_id);
  });
}

}  // namespace

void board_first_load(App& app, const std::shared_ptr<BoardSession>& session,
                      std::uint64_t generation) {
  // Converted once, on the first call, and kept for the program's life.
  static const std::string empty_board = gbk("还没有小伙伴分享群哦,您赶快行动分享群出来求资源哦!");
  session->loads.write_if_current(generation, [&] { app.load_timer().start(); });
  std::string reply = list_request(app, 1);
  // An empty board leaves the list untouched. The message box appears only if the load-finished
  // write ran, that is, only while this load is still current.
  if (list_is_empty(reply)) {
    if (session->loads.write_if_current(generation, [&] { show_load_finished(app, *session); }))
      app.desktop().message_box(empty_board, ui::MB_OK_INFORMATION, gbk("提示"));
    return;
  }
  int total = list_newest_id(reply);
  // An empty reply means the server could not be reached or gave nothing: asking it again with
  // the same lastid would only repeat that, up to the walk's whole limit. The page is shown from
  // the id reached so far, which also makes 刷新数据 usable for another try.
  bool reachable = !reply.empty();
  for (int k = 0; reachable && k < BOARD_WALK_LIMIT && !app.stop_requested(); ++k) {
    reply = list_request(app, total);
    if (reply.empty()) break;
    // A reply without the "[1,[" marker gives 0, which keeps the total reached so far instead of
    // resetting it.
    if (const int n = list_newest_id(reply); n != 0) total = n;
    if (list_is_empty(reply)) break;
  }
  int last_id = 0;
  // board_total and the first page move are committed together, only while this load is current. A
  // superseded load returns without starting a page worker.
  const bool current = session->loads.write_if_current(generation, [&] {
    session->board_total = total;
    last_id = FIRST_PAGE.move(*session);
  });
  if (!current) return;
  app.start_thread([session, generation, last_id](App& running) {
    board_first_page(running, *session, generation, last_id);
  });
}

int board_fill_page(App& app, BoardSession& session, std::uint64_t generation, int last_id) {
  const std::vector<BoardEntry> entries = read_board_entries(list_request(app, last_id));
  std::vector<ui::ListView::Row> rows;
  rows.reserve(entries.size());
  int number = 0;
  // Rows are numbered 1, 2, 3… within each page, not by entry id.
  for (const BoardEntry& e : entries)
    rows.push_back({to_text(++number), e.post_time, e.group_name, e.group_address, e.group_intro});
  session.loads.write_if_current(generation, [&] { session.controls.list.append_rows(rows); });
  // The count is returned even when a newer generation skipped the append, so run_page still
  // decides on empty pages.
  return static_cast<int>(entries.size());
}

void board_first_page(App& app, BoardSession& session, std::uint64_t generation, int last_id) {
  run_page(app, session, generation, last_id, FIRST_PAGE);
}

void board_next_page(App& app, BoardSession& session, std::uint64_t generation, int last_id) {
  run_page(app, session, generation, last_id, NEXT_PAGE);
}

void board_previous_page(App& app, BoardSession& session, std::uint64_t generation, int last_id) {
  run_page(app, session, generation, last_id, PREVIOUS_PAGE);
}

void start_first_load(App& app, const std::shared_ptr<BoardSession>& session) {
  // A refresh takes a plain generation with no move; board_first_load computes board_total and the
  // first page itself.
  const std::uint64_t generation = session->loads.begin();
  app.start_thread(
      [session, generation](App& running) { board_first_load(running, session, generation); });
}

void start_next_page(App& app, const std::shared_ptr<BoardSession>& session) {
  start_page(app, session, NEXT_PAGE, board_next_page);
}

void start_previous_page(App& app, const std::shared_ptr<BoardSession>& session) {
  start_page(app, session, PREVIOUS_PAGE, board_previous_page);
}

}  // namespace vexlune
