#pragma once
// For the server's tests: the program's side of the board, step by step as the program runs
// it — the publish exchange, the first load's walk, the newest page and the older pages —
// with the program's own request, extraction and decoding routines. GBK in, GBK out.

#include <string>
#include <vector>

#include "net/web_request.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"
#include "text/unescape.h"

namespace vexlune::server::testing {

inline constexpr const char* LIST_ERROR = "\\u9519\\u8bef\\u63d0\\u793a";
inline constexpr const char* PUBLISHED =
    "\\u7559\\u8a00\\u6210\\u529f\\uff0c\\u8bf7\\u8010\\u5fc3\\u7b49\\u5f85\\u5c0fqyx\\u7684"
    "\\u52a0\\u8f7d...";

struct ClientEntry {
  std::string post_time, group_name, group_address, group_intro;  // GBK
};

class BoardClient {
 public:
  explicit BoardClient(std::string server_url) : url_(std::move(server_url) + "/liuyan/post.php") {}

  // The nickname request; the cookies it set go into `jar`.
  std::string set_nickname(const std::string& gbk_name, std::string& jar) {
    return web_request_text(
        url_, 1, "gn=setnn&nickname=" + url_encode(utf8_to_gbk("名字") + gbk_name, true, true),
        nullptr, &jar);
  }
  std::string publish_with(const std::string& jar, const std::string& name,
                           const std::string& address, const std::string& intro) {
    std::string cookies = jar;
    return web_request_text(
        url_, 1,
        "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9A" + url_encode(name, true, true) +
            "%0A%E5%9C%B0%E5%9D%80%EF%BC%9A" + url_encode(address, true, true) +
            "%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9A" + url_encode(intro, true, true) + "%0A%0A",
        &cookies);
  }
  // Both steps of a publish; the reply to the publish request (or the refused nickname's).
  std::string publish(const std::string& name, const std::string& address,
                      const std::string& intro) {
    std::string jar;
    const std::string nick = set_nickname(name, jar);
    if (find(nick, "[1") < 0) return nick;
    return publish_with(jar, name, address, intro);
  }
  static bool published(const std::string& reply) { return find(reply, PUBLISHED) > 0; }
  // The refusal's message, decoded as the program shows it.
  static std::string refusal(const std::string& reply) {
    return unescape_text(text_between(reply, "0\",\"", "\""));
  }

  std::string list(int last_id) {
    ++requests;
    return web_request_text(url_, 1, "gn=listnew&lastid=" + std::to_string(last_id));
  }

  // The first load: -1 for an empty board, else the id the walk reached.
  int first_load() {
    std::string reply = list(1);
    if (find(reply, LIST_ERROR) > 0) return -1;
    int total = to_int(text_between(reply, "[1,[", ","));
    for (int k = 0; k < 100; ++k) {
      reply = list(total);
      const int n = to_int(text_between(reply, "[1,[", ","));
      if (n != 0) total = n;
      if (find(reply, LIST_ERROR) > 0) break;
    }
    return total;
  }

  std::vector<ClientEntry> fill_page(int last_id) {
    std::vector<std::string> pieces;
    all_texts_between(list(last_id), "<h2", "<\\/p>", pieces);
    std::vector<ClientEntry> page;
    for (const std::string& piece : pieces) {
      const std::string d = unescape_text(piece);
      page.push_back({unescape_text(text_between(d, ">", " " + utf8_to_gbk("名字"))),
                      unescape_text(text_between(d, utf8_to_gbk("群名字："), "<br/>")),
                      unescape_text(text_between(d, utf8_to_gbk("地址："), "<br/>")),
                      unescape_text(text_between(d, utf8_to_gbk("群介绍："), "<"))});
    }
    return page;
  }

  // The newest page, then "下一页" while the program leaves that button enabled.
  std::vector<std::vector<ClientEntry>> all_pages(int total) {
    std::vector<std::vector<ClientEntry>> pages;
    last_id_ = total - 10 < 0 ? 1 : total - 10;
    bool next_enabled = total - 10 >= 0;
    pages.push_back(fill_page(last_id_));
    for (int guard = 0; next_enabled && guard < 1000; ++guard) {
      last_id_ -= 10;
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
