#include "server/board_reply.h"

#include <cstdint>

namespace vexlune::server {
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
    // The number of continuation bytes is read from the lead byte's high bits: F0 and above gives
    // 3, E0 gives 2, C0 gives 1, and 80 to BF gives -1.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A stray continuation byte, or a lead byte whose sequence would run past the end, becomes
    // U+FFFD, and only that one byte is consumed.
    if (extra < 0 || i + extra >= s.size()) {
      emit(0xFFFDu);
      ++i;
      continue;
    }
    // Keeps only the lead byte's payload bits: 0x3F >> 2 is 0x0F for a three-byte lead. For "名"
    // (E5 90 8D) this gives 0x05, then 0x150, then 0x540D.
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

bool plain_in_field(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view(" .:/?=&_-").find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr std::string_view ERROR_MARKER_OPEN = "[\"0\",\"";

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

std::string entry_piece(const StoredEntry& e) {
  // The heading's " 名字" ends the time; the client's nicknames all begin with it.
  std::string_view nick = e.nickname;
  // The heading writes " 名字" itself, so a nickname "名字AB" shows as " 名字AB" and the label does not
  // appear twice.
  if (nick.starts_with("名字")) nick.remove_prefix(std::string_view("名字").size());
  return ">" + e.posted_at + " 名字" + escape_field(nick) + "</h2><p>群名字：" +
         escape_field(e.group_name) + "<br/>地址：" + escape_field(e.group_address) +
         "<br/>群介绍：" + escape_field(e.group_intro) + "<br/><br/>";
}

std::string list_reply(std::int64_t newest_id, const std::vector<StoredEntry>& ascending) {
  std::string out = "[1,[" + std::to_string(newest_id) + ",[";
  // Reverse iteration turns the store's ascending page into newest first, with a comma before
  // every piece but the first.
  for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
    if (it != ascending.rbegin()) out += ',';
    out += "\"<h2" + escape_reply(entry_piece(*it)) + "<\\/p>\"";
  }
  return out + "]]]";
}

// An empty board answers with the error marker and "错误提示"; in the tests the client's first load
// reads this as -1.
std::string list_empty_reply() {
  return refusal_reply("错误提示");
}

std::string refusal_reply(std::string_view utf8_message) {
  return std::string(ERROR_MARKER_OPEN) + escape_reply(utf8_message) + "\"]";
}

std::string nickname_reply(std::string_view nickname) {
  return "[1,\"" + escape_reply(nickname) + "\"]";
}

std::string published_reply() {
  return "[1,\"" + escape_reply("留言成功，请耐心等待小qyx的加载...") + "\"]";
}

}  // namespace vexlune::server
