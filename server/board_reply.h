#pragma once
// The board's replies. The client decodes an entry twice — the whole piece, then each field
// cut from it — so every posted value is escaped for both decodings: the field's own escapes,
// then the reply's escapes over the whole piece. The wire text is pure ASCII, so no value can
// form a marker of the reply ("<h2", "<\/p>", "[1,[", the error text) or of an entry.

#include <string>
#include <string_view>
#include <vector>

#include "server/board_store.h"

namespace vexlune::server {

// "\uXXXX" (lower-case hex, UTF-16 units) for every character but ASCII letters, digits and a
// few plain punctuation marks: the text one decoding turns back into `utf8`.
std::string escape_field(std::string_view utf8);

// The reply layer: backslash, quote, slash, percent, controls and non-ASCII escaped.
std::string escape_reply(std::string_view utf8);

// The decoded form of one entry, from just after "<h2" up to "</p>": heading with time and
// nickname, then the three labelled lines of the message.
std::string entry_piece(const StoredEntry& entry);

// "[1,[" newest "," then the pieces, newest entry first.
std::string list_reply(std::int64_t newest_id, const std::vector<StoredEntry>& ascending);

// The reply when no entry lies above the asked id.
std::string list_empty_reply();

// A refusal: the error marker and the escaped message.
std::string refusal_reply(std::string_view utf8_message);

std::string nickname_reply(std::string_view nickname);

// The text whose escaped form the client looks for after a publish.
std::string published_reply();

}  // namespace vexlune::server
