#pragma once
// The group-sharing board's protocol between the program and the maker's server: one address,
// three POST bodies, and the replies with their fixed texts. Replies are pure ASCII: every
// value is written as \u escapes, which the program keeps until unescape_text decodes them.
// The program's side reads and writes GBK; the server's side UTF-8.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexlune {

// The board's one address on the maker's server, and the fixed picture its entries show.
inline constexpr std::string_view BOARD_PATH = "/liuyan/post.php";
inline constexpr std::string_view BOARD_POSTER_PATH = "/vexlune0/vexlune.jpg";

// The two fixed texts a reply may carry, UTF-8: nothing lies above the asked id, and a publish
// was stored.
inline constexpr std::string_view LIST_ERROR_MESSAGE = "错误提示";
inline constexpr std::string_view PUBLISHED_MESSAGE = "留言成功，请耐心等待小qyx的加载...";

// The labels of a group's three fields, in a publish's message and in each listed entry, and
// the word the program's nicknames begin with. UTF-8.
inline constexpr std::string_view GROUP_NAME_LABEL = "群名字：";
inline constexpr std::string_view GROUP_ADDRESS_LABEL = "地址：";
inline constexpr std::string_view GROUP_INTRO_LABEL = "群介绍：";
inline constexpr std::string_view NICKNAME_WORD = "名字";

// The newest page's lastid and every later request's step.
inline constexpr int BOARD_PAGE_STEP = 10;
// Entries one list reply carries.
inline constexpr int BOARD_PAGE_SIZE = 10;
// The first load's walk sends at most this many list requests after the first.
inline constexpr int BOARD_WALK_LIMIT = 100;

// ---- Requests: the program writes them (GBK values), the server reads them (UTF-8) ----

// "gn=setnn&nickname=" + the UTF-8 percent-encoding of "名字" + the group name.
std::string set_nickname_body(std::string_view group_name);
// "gn=pb&vord=" + the UTF-8 percent-encoding of
// "群名字：name\n地址：address\n群介绍：intro\n\n" (labels with full-width colons).
std::string publish_body(std::string_view group_name, std::string_view group_address,
                         std::string_view group_intro);
// "gn=listnew&lastid=" + lastid in decimal.
std::string list_body(int last_id);

// The "vord" value of a publish, decoded: the group's three fields, UTF-8.
struct PublishMessage {
  std::string name, address, intro;
};
// Nothing when the text is not in the shape publish_body gives it.
std::optional<PublishMessage> read_publish_message(std::string_view vord);

// ---- Replies: the server writes them (UTF-8), the program reads them (GBK) ----

// One entry as the server lists it, UTF-8.
struct PostedEntry {
  std::string_view posted_at;  // "2026-12-12 16:05:09"
  std::string_view nickname;   // "名字" and the group name, as the program sets it
  std::string_view group_name;
  std::string_view group_address;
  std::string_view group_intro;
};

// "[1,[" newest "," then the pieces, newest entry first.
std::string list_reply(std::int64_t newest_id, std::span<const PostedEntry> ascending);
// The reply when no entry lies above the asked id.
std::string list_empty_reply();
// A refusal: the error marker and the escaped message.
std::string refusal_reply(std::string_view utf8_message);
std::string nickname_reply(std::string_view nickname);
// The reply to a publish that was stored.
std::string published_reply();

// The client decodes an entry twice — the whole piece, then each field cut from it — so every
// posted value is escaped for both decodings: the field's own escapes, then the reply's escapes
// over the whole piece. The wire text is pure ASCII, so no value can form a marker.

// "\uXXXX" (lower-case hex, UTF-16 units) for every character but ASCII letters, digits and a
// few plain punctuation marks: the text one decoding turns back into `utf8`.
std::string escape_field(std::string_view utf8);
// The reply layer: backslash, quote, slash, percent, controls and non-ASCII escaped.
std::string escape_reply(std::string_view utf8);
// The decoded form of one entry, from just after "<h2" up to "</p>": heading with time and
// nickname, then the three labelled lines of the message.
std::string entry_piece(const PostedEntry& entry);

// One group of the board as the program reads it. GBK.
struct BoardEntry {
  std::string post_time;
  std::string group_name;
  std::string group_address;
  std::string group_intro;
};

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
