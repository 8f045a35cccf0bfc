// Arbitrary bytes as a board reply: no crash, and the entries and numbers come from the reply
// itself — one entry per "<h2" piece, fields that grow at most linearly with the reply (a byte
// decodes to at most one two-byte character, and fields are decoded twice), and where the reply
// holds no escapes at all, every field stands in it as it is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/markers.h"
#include "wire/board.h"

namespace {

bool plain_ascii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '\\' || c == '%') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::vector<vexlune::BoardEntry> entries = vexlune::read_board_entries(reply);
  std::vector<std::string> pieces;
  vexlune::all_texts_between(reply, "<h2", "<\\/p>", pieces);
  if (entries.size() != pieces.size()) std::abort();
  const bool plain = plain_ascii(reply);
  for (const vexlune::BoardEntry& e : entries) {
    for (const std::string* field :
         {&e.post_time, &e.group_name, &e.group_address, &e.group_intro}) {
      if (field->size() > 4 * reply.size()) std::abort();
      if (plain && reply.find(*field) == std::string_view::npos) std::abort();
    }
  }
  if (reply.find("[1,[") == std::string_view::npos && vexlune::list_newest_id(reply) != 0)
    std::abort();
  if (vexlune::refusal_message(reply).size() > 2 * reply.size()) std::abort();
  (void)vexlune::list_is_empty(reply);
  (void)vexlune::nickname_accepted(reply);
  (void)vexlune::publish_succeeded(reply);
  return 0;
}
