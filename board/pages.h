#pragma once
// The board's first load and its three page workers. Each load belongs to one generation of
// the session (board/session.h); a page is named by the lastid of its list request.

#include <cstdint>
#include <memory>

namespace vexlune {

class App;
class BoardSession;

// Worker: finds the newest entry id by walking the list requests from lastid 1, then starts
// board_first_page on a new worker; an empty board says so instead. An empty reply (the server
// cannot be reached) ends the walk at the id reached so far.
void board_first_load(App& app, const std::shared_ptr<BoardSession>& session,
                      std::uint64_t generation);

// Sends the list request for `last_id` and, while `generation` is the newest, shows its
// entries numbered from 1. Returns the number of entries in the reply.
int board_fill_page(App& app, BoardSession& session, std::uint64_t generation, int last_id);

// The page workers. Each click moves board_last_id and sets the paging buttons when it begins
// its generation (start_next_page, start_previous_page), so that clicks count in the order they
// were made; the worker then loads that page.
void board_first_page(App& app, BoardSession& session, std::uint64_t generation, int last_id);
void board_next_page(App& app, BoardSession& session, std::uint64_t generation, int last_id);
void board_previous_page(App& app, BoardSession& session, std::uint64_t generation, int last_id);

// The clicks' part, on the UI thread: a new generation with its page move, then the worker.
void start_first_load(App& app, const std::shared_ptr<BoardSession>& session);
void start_next_page(App& app, const std::shared_ptr<BoardSession>& session);
void start_previous_page(App& app, const std::shared_ptr<BoardSession>& session);

}  // namespace vexlune
