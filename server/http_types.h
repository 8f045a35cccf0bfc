#pragma once
// The request and response values the handlers see. Only server/mhd_server.cpp turns them into
// and out of the HTTP library's calls, so handlers are tested without a socket.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// An open file to be sent as a body; closed unless the HTTP layer took the descriptor.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  std::uint64_t size() const { return size_; }
  void set_size(std::uint64_t size) { size_ = size; }
  // Hands the descriptor over; the object no longer closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the body is this file, sent from its descriptor. Opened by the handler, so a
  // file replaced meanwhile is sent whole as it was when the request came.
  std::shared_ptr<OpenFile> file;
  // When set, the reply is made on another thread and this is all the handler answers: the
  // HTTP layer calls it once, on the request's thread, with the function that sends the reply,
  // which may then be called once from any thread. The request's thread is free meanwhile.
  std::function<void(std::function<void(HttpResponse)>)> later;
};

// Bodies above this are refused whole; no handler needs more than a board post.
inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

HttpResponse text_response(int status, std::string body,
                           std::string content_type = "text/plain; charset=utf-8");

}  // namespace vexlune::server
