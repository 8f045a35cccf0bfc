#pragma once
// The board's wire protocol on the maker's server: one address, three POST bodies, and the
// fixed texts the replies are tested for. The replies keep the server's \u escapes until
// unescape_text decodes them. GBK in, GBK out; no state, no network.

#include <string>
#include <string_view>
#include <vector>

namespace vexlune {

// The board's one address on the maker's server, and the fixed picture its entries show.
inline constexpr std::string_view BOARD_PATH = "/liuyan/post.php";
inline constexpr std::string_view BOARD_POSTER_PATH = "/vexlune0/vexlune.jpg";

// Escaped forms, as they stand in replies: 错误提示 (no entries for this lastid) and the
// publish acknowledgement (留言成功，请耐心等待小qyx的加载...).
inline constexpr std::string_view LIST_ERROR_TEXT = "\\u9519\\u8bef\\u63d0\\u793a";
inline constexpr std::string_view PUBLISHED_TEXT =
    "\\u7559\\u8a00\\u6210\\u529f\\uff0c\\u8bf7\\u8010\\u5fc3\\u7b49\\u5f85\\u5c0fqyx\\u7684"
    "\\u52a0\\u8f7d...";

// The newest page's lastid and every later request's step.
inline constexpr int BOARD_PAGE_STEP = 10;
// The first load's walk sends at most this many list requests after the first.
inline constexpr int BOARD_WALK_LIMIT = 100;

// One group of the board. GBK.
struct BoardEntry {
  std::string post_time;
  std::string group_name;
  std::string group_address;
  std::string group_intro;
};

// "gn=setnn&nickname=" + the UTF-8 percent-encoding of "名字" + the group name.
std::string set_nickname_body(std::string_view group_name);
// "gn=pb&vord=" + the UTF-8 percent-encoding of
// "群名字：name\n地址：address\n群介绍：intro\n\n" (labels with full-width colons).
std::string publish_body(std::string_view group_name, std::string_view group_address,
                         std::string_view group_intro);
// "gn=listnew&lastid=" + lastid in decimal.
std::string list_body(int last_id);

// The set-nickname reply holds "[1" (case and all).
bool nickname_accepted(std::string_view reply);
bool publish_succeeded(std::string_view reply);
// The list reply holds the escaped 错误提示: nothing for this lastid.
bool list_is_empty(std::string_view reply);
// The server's refusal (the text after the marker 0"," up to the next quote), decoded; empty
// when the reply carries none.
std::string refusal_message(std::string_view reply);
// The integer after "[1,[" up to the next comma: blanks, sign and digits; 0 otherwise.
int list_newest_id(std::string_view reply);
// Every "<h2" … "<\/p>" piece of a list reply, in order, as board entries; a missing field
// marker gives an empty field, never a dropped entry.
std::vector<BoardEntry> read_board_entries(std::string_view reply);

}  // namespace vexlune
