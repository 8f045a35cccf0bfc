// Arbitrary bytes as the body of a board request, with or without a nickname's cookie. Every
// reply must be pure ASCII (every value escaped), and a group the board accepted must come back
// through the program's two decodings exactly as it was stored.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "server/board_handler.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/unescape.h"
#include "wire/board.h"

namespace {

using namespace vexlune;
using namespace vexlune::server;

struct BoardUnderTest {
  Board board = open_sqlite_board_service(":memory:", true);
  BoardHandler handler{board, {0, {}, [] { return std::string("2026-12-12 16:05:09"); }, 0}};
  std::string cookie;

  HttpResponse post(std::string body, std::string cookie_header = {}) {
    HttpRequest r;
    r.method = "POST";
    r.path = "/liuyan/post.php";
    r.body = std::move(body);
    r.cookie_header = std::move(cookie_header);
    r.peer_address = "127.0.0.1";
    return handler.handle(r);
  }
  BoardUnderTest() {
    const HttpResponse r = post("gn=setnn&nickname=%E5%90%8D%E5%AD%97x");
    cookie = r.headers.at(0).second.substr(0, r.headers.at(0).second.find(';'));
  }
};

// The client's decoding cannot carry these two; the server stores them as they came.
bool decodable(const std::string& utf8) {
  return utf8.find("\xE2\x80\x99") == std::string::npos && utf8.find("{$}") == std::string::npos;
}

void check_ascii(const std::string& reply) {
  for (char c : reply)
    if (static_cast<unsigned char>(c) >= 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<BoardUnderTest> board = std::make_unique<BoardUnderTest>();
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const HttpResponse reply = board->post(body, data[0] & 1 ? board->cookie : "");
  check_ascii(reply.body);
  if (reply.body == published_reply()) {
    const StoredEntry stored = board->board.newest(1).at(0);
    const std::string list =
        utf8_to_gbk(board->post("gn=listnew&lastid=" + std::to_string(stored.id - 1)).body);
    check_ascii(list);
    std::vector<std::string> pieces;
    if (all_texts_between(list, "<h2", "<\\/p>", pieces) != 1) std::abort();
    const std::string entry = unescape_text(pieces[0]);
    const struct {
      const char* start;
      const char* end;
      const std::string& value;
    } fields[] = {{"群名字：", "<br/>", stored.group_name},
                  {"地址：", "<br/>", stored.group_address},
                  {"群介绍：", "<", stored.group_intro}};
    for (const auto& f : fields) {
      if (!decodable(f.value)) continue;
      const std::string got = unescape_text(text_between(entry, utf8_to_gbk(f.start), f.end));
      if (got != utf8_to_gbk(f.value)) std::abort();
    }
  }
  if (board->board.count() > 300) board = std::make_unique<BoardUnderTest>();
  return 0;
}
