/*
 * Builds the board's POST bodies and reads its replies by plain marker search. User text is GBK
 * that encode percent-encodes, while the publish labels are already-encoded constants spliced
 * around it. Replies are cut with text_between, and a field whose markers are missing comes out
 * empty. Each entry piece is decoded once as a whole and then once more per field.
 */
#include "board/protocol.h"

#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"
#include "text/unescape.h"

namespace vexlune {
namespace {

// The message labels of the "vord" value, already percent-encoded UTF-8: 群名字：, LF 地址：,
// LF 群介绍：, and the closing blank line.
constexpr std::string_view VORD_NAME = "%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9A";
constexpr std::string_view VORD_ADDRESS = "%0A%E5%9C%B0%E5%9D%80%EF%BC%9A";
constexpr std::string_view VORD_INTRO = "%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9A";
constexpr std::string_view VORD_END = "%0A%0A";

std::string encode(std::string_view gbk_text) {
  return url_encode(gbk_text, true, true);
}

// The markers of one entry's fields, cut from the decoded piece. Each is decoded once more.
struct EntryField {
  // A pointer to member lets read_board_entries fill each field from the table with one loop.
  std::string BoardEntry::*field;
  std::string_view start;  // UTF-8
  std::string_view end;    // UTF-8
};
// The order matters: read_board_entries pairs ENTRY_FIELDS[k] with markers[k].
constexpr EntryField ENTRY_FIELDS[] = {
    {&BoardEntry::post_time, ">", " 名字"},
    {&BoardEntry::group_name, "群名字：", "<br/>"},
    {&BoardEntry::group_address, "地址：", "<br/>"},
    {&BoardEntry::group_intro, "群介绍：", "<"},
};

}  // namespace

std::string set_nickname_body(std::string_view group_name) {
  static const std::string nickname_word = gbk("名字");
  return concat("gn=setnn&nickname=", encode(concat(nickname_word, group_name)));
}

std::string publish_body(std::string_view group_name, std::string_view group_address,
                         std::string_view group_intro) {
  return concat("gn=pb&vord=", VORD_NAME, encode(group_name), VORD_ADDRESS, encode(group_address),
                VORD_INTRO, encode(group_intro), VORD_END);
}

std::string list_body(int last_id) {
  return concat("gn=listnew&lastid=", to_text(last_id));
}

bool nickname_accepted(std::string_view reply) {
  // The test is > 0, not >= 0, so a marker found at position 0 counts as absent. The same holds in
  // the two tests below.
  return find(reply, "[1") > 0;
}

bool publish_succeeded(std::string_view reply) {
  return find(reply, PUBLISHED_TEXT) > 0;
}

bool list_is_empty(std::string_view reply) {
  return find(reply, LIST_ERROR_TEXT) > 0;
}

std::string refusal_message(std::string_view reply) {
  return unescape_text(text_between(reply, "0\",\"", "\""));
}

int list_newest_id(std::string_view reply) {
  return to_int(text_between(reply, "[1,[", ","));
}

std::vector<BoardEntry> read_board_entries(std::string_view reply) {
  // The markers are converted to GBK once, in ENTRY_FIELDS order, because they are searched for in
  // GBK text produced by unescape_text.
  static const auto markers = [] {
    std::vector<std::pair<std::string, std::string>> gbk_markers;
    for (const EntryField& f : ENTRY_FIELDS)
      gbk_markers.emplace_back(gbk(f.start), gbk(f.end));
    return gbk_markers;
  }();
  std::vector<std::string> pieces;
  // Pieces are collected in reply order, which becomes the display order and the row numbering.
  all_texts_between(reply, "<h2", "<\\/p>", pieces);
  std::vector<BoardEntry> entries;
  entries.reserve(pieces.size());
  for (const std::string& piece : pieces) {
    const std::string decoded = unescape_text(piece);
    BoardEntry entry;
    for (std::size_t k = 0; k < std::size(ENTRY_FIELDS); ++k) {
      entry.*ENTRY_FIELDS[k].field =
          unescape_text(text_between(decoded, markers[k].first, markers[k].second));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vexlune
