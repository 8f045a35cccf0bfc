#pragma once
// The request and response values the handlers see. Only server/mhd_server.cpp turns them into
// and out of the HTTP library's calls, so handlers are tested without a socket.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vexlune::server {

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // percent-decoded by nobody: as it came, without the query
  std::string query;   // the raw text after "?", without it
  std::string body;    // at most MAX_BODY_BYTES; larger bodies arrive with body_too_large set
  bool body_too_large = false;
  std::string cookie_header;
  std::string forwarded_for;  // the X-Forwarded-For header
  std::string peer_address;   // the connecting socket's address, "127.0.0.1"
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When not empty, the body is this file, sent from its descriptor.
  std::string file_path;
};

// Bodies above this are refused whole; no handler needs more than a board post.
inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

HttpResponse text_response(int status, std::string body,
                           std::string content_type = "text/plain; charset=utf-8");

}  // namespace vexlune::server
