#pragma once
// "/liuyan/post.php": set a nickname, publish a group, list a page of the board.

#include <functional>
#include <set>
#include <string>

#include "server/board_service.h"
#include "server/http_types.h"
#include "server/publish_limit.h"
#include "server/sessions.h"

namespace vexlune::server {

// Limits of one post, in characters; a longer value is refused whole, never cut.
inline constexpr std::size_t MAX_GROUP_NAME_CHARS = 80;
// The program's nickname is "名字" and the group name.
inline constexpr std::size_t MAX_NICKNAME_CHARS = MAX_GROUP_NAME_CHARS + 2;
inline constexpr std::size_t MAX_GROUP_ADDRESS_CHARS = 300;
inline constexpr std::size_t MAX_GROUP_INTRO_CHARS = 2000;

struct BoardOptions {
  int publish_limit = DEFAULT_PUBLISH_LIMIT;
  std::set<std::string> trusted_proxies;
  // "2026-12-12 16:05:09" for now; tests may fix it.
  std::function<std::string()> clock;
  // Counted apart from publishing, so that a nickname never uses up the publish that follows.
  int nickname_limit = DEFAULT_NICKNAME_LIMIT;
};

class BoardHandler {
 public:
  BoardHandler(Board& board, BoardOptions options);
  HttpResponse handle(const HttpRequest& request);

 private:
  HttpResponse set_nickname(const HttpRequest& request, const std::string& nickname);
  HttpResponse publish(const HttpRequest& request, const std::string& message);
  HttpResponse list(const std::string& last_id);

  Board& board_;
  BoardOptions options_;
  Sessions sessions_;
  PublishLimit limit_;
  PublishLimit nickname_limit_;
};

// Local time as the board shows it.
std::string board_time_now();

}  // namespace vexlune::server
