#pragma once
// Which addresses from the network the program hands to the system's URL handler: links come
// from the maker's files, the notice page, search results and the board's users.

#include <string_view>

#include "app/ui/desktop.h"

namespace vexlune {

// Web and download links only: http, https and ftp with "://" and a host; magnet, ed2k and
// thunder with ":" and something after it; scheme case ignored. A space or control byte
// anywhere refuses the link, so no handler can read it as more than one address.
bool is_openable_link(std::string_view link);

// Hands an openable link to the desktop; anything else is dropped without a word.
bool open_link(ui::Desktop& desktop, std::string_view link);

}  // namespace vexlune
