// What one request came back with: how it went beside the data, so that a caller can tell an
// empty page from a server that could not be reached.
#pragma once

#include <string>

namespace vexlune::net {

// Every field has a default, so a designated initializer may name only what it sets.
struct Reply {
  long status = 0;  // HTTP status of the final response; 0 when none arrived
  // Why the request failed ("HTTP status 404" included); empty when it did not.
  std::string error{};
  std::string body{};  // every byte that arrived, also after a failure
  // The final response's header block, CR LF separated, status line first; empty when it is
  // larger than RAW_HEADER_ROOM allows (net/response_headers.h).
  std::string header_block{};

  // Web requests only (net/web_request.h).
  std::string new_cookies{};      // set by this response, as merge_cookies leaves them
  std::string cookies{};          // the request's jar merged with new_cookies
  std::string redirect_target{};  // the Location value, else the whole header block
  std::string sent_headers{};  // the header lines sent, CR LF joined; empty when nothing was sent
};

}  // namespace vexlune::net
