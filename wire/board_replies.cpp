/*
 * Writes the board's replies on the server side and reads them on the program side. Writing
 * escapes each field with escape_field, builds the entry text with entry_piece, then escapes that
 * whole piece again with escape_reply. Reading cuts pieces between PIECE_OPEN and PIECE_CLOSE,
 * decodes each once, cuts fields with the GBK markers of entry_fields and decodes each field
 * again. The fixed messages are escaped once and searched for in that form.
 */
#include <array>

#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"
#include "text/unescape.h"
#include "wire/board.h"

namespace vexlune {
namespace {

constexpr char HEX[] = "0123456789abcdef";

void append_unit(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out.push_back(HEX[(unit >> shift) & 0xF]);
}

// Calls `emit(code_point, bytes)` for each character; a malformed byte counts as U+FFFD.
template <typename Emit>
void each_char(std::string_view s, Emit emit) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      emit(std::uint32_t{c});
      ++i;
      continue;
    }
    // A byte from 0x80 to 0xBF cannot start a character and gets -1.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      emit(0xFFFDu);
      ++i;
      continue;
    }
    // 0x3F >> extra leaves the lead's payload bits: 0x1F, 0x0F or 0x07.
    std::uint32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      code = code << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    emit(code);
    i += extra + 1;
  }
}

void append_escaped(std::string& out, std::uint32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    append_unit(out, 0xD800 + (code >> 10));
    append_unit(out, 0xDC00 + (code & 0x3FF));
  } else {
    append_unit(out, code);
  }
}

// Casts to char, so it is called only after c < 0x80 is checked.
bool plain_in_field(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view(" .:/?=&_-").find(static_cast<char>(c)) != std::string_view::npos;
}

// A reply opens with its outcome: 1 and the payload, or "0" and the escaped message.
constexpr std::string_view LIST_OPEN = "[1,[";
constexpr std::string_view ACCEPTED_OPEN = "[1";
constexpr std::string_view REFUSAL_OPEN = "[\"0\",\"";
// The program finds the refusal's message after this, up to the next quote.
constexpr std::string_view REFUSAL_MARKER = "0\",\"";
// refusal_message searches for REFUSAL_MARKER, so it must be the tail of what refusal_reply
// writes.
static_assert(REFUSAL_OPEN.ends_with(REFUSAL_MARKER));
// One entry of a list reply, written escaped.
constexpr std::string_view PIECE_OPEN = "<h2";
// Appended after escaping, so it is written with its slash already behind a backslash, as
// escape_reply would write it.
constexpr std::string_view PIECE_CLOSE = "<\\/p>";

// The markers of one entry's fields, cut from the decoded piece, in GBK as the program reads
// them. Each field is decoded once more.
struct EntryField {
  std::string BoardEntry::*field;
  std::string start;
  std::string end;
};
// Built once on the first call, so the GBK conversions run once.
const std::array<EntryField, 4>& entry_fields() {
  static const std::array<EntryField, 4> fields{{
      {&BoardEntry::post_time, ">", gbk(concat(" ", NICKNAME_WORD))},
      {&BoardEntry::group_name, gbk(GROUP_NAME_LABEL), "<br/>"},
      {&BoardEntry::group_address, gbk(GROUP_ADDRESS_LABEL), "<br/>"},
      {&BoardEntry::group_intro, gbk(GROUP_INTRO_LABEL), "<"},
  }};
  return fields;
}

// The two fixed messages as they stand in replies.
const std::string& escaped_list_error() {
  static const std::string escaped = escape_reply(LIST_ERROR_MESSAGE);
  return escaped;
}
const std::string& escaped_published() {
  static const std::string escaped = escape_reply(PUBLISHED_MESSAGE);
  return escaped;
}

}  // namespace

std::string escape_field(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 3);
  each_char(utf8, [&](std::uint32_t c) {
    if (c < 0x80 && plain_in_field(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      append_escaped(out, c);
    }
  });
  return out;
}

std::string escape_reply(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  each_char(utf8, [&](std::uint32_t c) {
    if (c == '\\' || c == '%' || c == '\'' || c < 0x20 || c >= 0x7F) {
      append_escaped(out, c);
    } else if (c == '"' || c == '/') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(c));
    }
  });
  return out;
}

std::string entry_piece(const PostedEntry& e) {
  // The heading's " 名字" ends the time; the client's nicknames all begin with it.
  std::string_view nick = e.nickname;
  if (nick.starts_with(NICKNAME_WORD)) nick.remove_prefix(NICKNAME_WORD.size());
  // Labels and markup stay raw here, and escape_reply over the whole piece escapes them once.
  return concat(">", e.posted_at, " ", NICKNAME_WORD, escape_field(nick), "</h2><p>",
                GROUP_NAME_LABEL, escape_field(e.group_name), "<br/>", GROUP_ADDRESS_LABEL,
                escape_field(e.group_address), "<br/>", GROUP_INTRO_LABEL,
                escape_field(e.group_intro), "<br/><br/>");
}

std::string list_reply(std::int64_t newest_id, std::span<const PostedEntry> ascending) {
  std::string out = concat(LIST_OPEN, std::to_string(newest_id), ",[");
  // The span comes oldest first, so walking it backwards puts the newest entry first.
  for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
    if (it != ascending.rbegin()) out += ',';
    out += concat("\"", PIECE_OPEN, escape_reply(entry_piece(*it)), PIECE_CLOSE, "\"");
  }
  return out + "]]]";
}

std::string list_empty_reply() {
  // An empty list is sent as a refusal, and list_is_empty finds its escaped message.
  return refusal_reply(LIST_ERROR_MESSAGE);
}

std::string refusal_reply(std::string_view utf8_message) {
  return concat(REFUSAL_OPEN, escape_reply(utf8_message), "\"]");
}

std::string nickname_reply(std::string_view nickname) {
  return concat(ACCEPTED_OPEN, ",\"", escape_reply(nickname), "\"]");
}

std::string published_reply() {
  return concat(ACCEPTED_OPEN, ",\"", escaped_published(), "\"]");
}

bool nickname_accepted(std::string_view reply) {
  // find gives a position from 1 or -1, so any occurrence counts.
  return find(reply, ACCEPTED_OPEN) > 0;
}

bool publish_succeeded(std::string_view reply) {
  return find(reply, escaped_published()) > 0;
}

bool list_is_empty(std::string_view reply) {
  return find(reply, escaped_list_error()) > 0;
}

std::string refusal_message(std::string_view reply) {
  return unescape_text(text_between(reply, REFUSAL_MARKER, "\""));
}

int list_newest_id(std::string_view reply) {
  return to_int(text_between(reply, LIST_OPEN, ","));
}

std::vector<BoardEntry> read_board_entries(std::string_view reply) {
  std::vector<std::string> pieces;
  all_texts_between(reply, PIECE_OPEN, PIECE_CLOSE, pieces);
  std::vector<BoardEntry> entries;
  entries.reserve(pieces.size());
  for (const std::string& piece : pieces) {
    // Undoes escape_reply, and the field values stay in escape_field form until their second
    // decoding.
    const std::string decoded = unescape_text(piece);
    BoardEntry entry;
    for (const EntryField& f : entry_fields())
      entry.*f.field = unescape_text(text_between(decoded, f.start, f.end));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vexlune
