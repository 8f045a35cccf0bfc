/*
 * Builds the URL-encoded form bodies for three board requests, and reads a publish message back
 * into its name, address and introduction. The labels are converted and encoded once, into
 * function-local statics. Each user value goes through encode, which passes url_encode different
 * flags than the labels get. read_publish_message undoes publish_body's layout on the decoded
 * text: the name label first, then the address label, then the introduction label after it.
 */
#include "text/codepage.h"
#include "text/text.h"
#include "wire/board.h"

namespace vexlune {
namespace {

// The message of a publish, UTF-8: 群名字：name LF 地址：address LF 群介绍：intro LF LF.
const std::string NAME_LABEL(GROUP_NAME_LABEL);
const std::string ADDRESS_LABEL = concat("\n", GROUP_ADDRESS_LABEL);
const std::string INTRO_LABEL = concat("\n", GROUP_INTRO_LABEL);
constexpr std::string_view MESSAGE_END = "\n\n";

// The labels go out as UTF-8 whatever the program's code page, every byte percent-encoded.
std::string encoded_label(std::string_view utf8) {
  return url_encode(gbk(utf8), false, true);
}

std::string encode(std::string_view gbk_text) {
  return url_encode(gbk_text, true, true);
}

}  // namespace

std::string set_nickname_body(std::string_view group_name) {
  static const std::string nickname_word = gbk(NICKNAME_WORD);
  return concat("gn=setnn&nickname=", encode(concat(nickname_word, group_name)));
}

std::string publish_body(std::string_view group_name, std::string_view group_address,
                         std::string_view group_intro) {
  // Built on the first call only; later calls reuse the encoded labels and encode just the three
  // values.
  static const std::string name_label = encoded_label(NAME_LABEL);
  static const std::string address_label = encoded_label(ADDRESS_LABEL);
  static const std::string intro_label = encoded_label(INTRO_LABEL);
  static const std::string end = encoded_label(MESSAGE_END);
  return concat("gn=pb&vord=", name_label, encode(group_name), address_label, encode(group_address),
                intro_label, encode(group_intro), end);
}

std::string list_body(int last_id) {
  return concat("gn=listnew&lastid=", to_text(last_id));
}

std::optional<PublishMessage> read_publish_message(std::string_view text) {
  if (!text.starts_with(NAME_LABEL)) return std::nullopt;
  text.remove_prefix(NAME_LABEL.size());
  // The name runs to the first address label, so a name holding that label text is cut there and
  // the rest goes to the address.
  const std::size_t address = text.find(ADDRESS_LABEL);
  if (address == std::string_view::npos) return std::nullopt;
  const std::size_t intro = text.find(INTRO_LABEL, address + ADDRESS_LABEL.size());
  if (intro == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(intro + INTRO_LABEL.size());
  // Only one trailing end is removed; without it the whole remainder becomes the introduction.
  if (rest.ends_with(MESSAGE_END)) rest.remove_suffix(MESSAGE_END.size());
  return PublishMessage{std::string(text.substr(0, address)),
                        std::string(text.substr(address + ADDRESS_LABEL.size(),
                                                intro - address - ADDRESS_LABEL.size())),
                        std::string(rest)};
}

}  // namespace vexlune
