#pragma once
// For the server's tests: the program's side of the board, step by step as the program runs
// it — the publish exchange, the first load's walk, the newest page and the older pages — on
// the board's own request and reply routines. GBK in, GBK out.

#include <string>
#include <vector>

#include "net/web_request.h"
#include "wire/board.h"

namespace vexlune::server::testing {

using ClientEntry = BoardEntry;

class BoardClient {
 public:
  explicit BoardClient(std::string server_url)
      : url_(std::move(server_url) + std::string(BOARD_PATH)) {}

  // The nickname request; the cookies it set go into `jar`.
  std::string set_nickname(const std::string& gbk_name, std::string& jar) {
    return web_request_text(url_, 1, set_nickname_body(gbk_name), nullptr, &jar);
  }
  std::string publish_with(const std::string& jar, const std::string& name,
                           const std::string& address, const std::string& intro) {
    std::string cookies = jar;
    return web_request_text(url_, 1, publish_body(name, address, intro), &cookies);
  }
  // Both steps of a publish; the reply to the publish request (or the refused nickname's).
  std::string publish(const std::string& name, const std::string& address,
                      const std::string& intro) {
    std::string jar;
    const std::string nick = set_nickname(name, jar);
    if (!nickname_accepted(nick)) return nick;
    return publish_with(jar, name, address, intro);
  }
  static bool published(const std::string& reply) { return publish_succeeded(reply); }
  // The refusal's message, decoded as the program shows it.
  static std::string refusal(const std::string& reply) { return refusal_message(reply); }

  std::string list(int last_id) {
    ++requests;
    return web_request_text(url_, 1, list_body(last_id));
  }

  // The first load: -1 for an empty board, else the id the walk reached.
  int first_load() {
    std::string reply = list(1);
    if (list_is_empty(reply)) return -1;
    int total = list_newest_id(reply);
    for (int k = 0; k < BOARD_WALK_LIMIT; ++k) {
      reply = list(total);
      const int n = list_newest_id(reply);
      if (n != 0) total = n;
      if (list_is_empty(reply)) break;
    }
    return total;
  }

  std::vector<ClientEntry> fill_page(int last_id) { return read_board_entries(list(last_id)); }

  // The newest page, then "下一页" while the program leaves that button enabled.
  std::vector<std::vector<ClientEntry>> all_pages(int total) {
    std::vector<std::vector<ClientEntry>> pages;
    last_id_ = total - BOARD_PAGE_STEP < 0 ? 1 : total - BOARD_PAGE_STEP;
    bool next_enabled = total - BOARD_PAGE_STEP >= 0;
    pages.push_back(fill_page(last_id_));
    for (int guard = 0; next_enabled && guard < 1000; ++guard) {
      last_id_ -= BOARD_PAGE_STEP;
      next_enabled = last_id_ > 0;
      if (last_id_ <= 0) last_id_ = 1;
      pages.push_back(fill_page(last_id_));
      if (pages.back().empty()) next_enabled = false;
    }
    return pages;
  }

  int requests = 0;

 private:
  std::string url_;
  int last_id_ = 0;
};

}  // namespace vexlune::server::testing
