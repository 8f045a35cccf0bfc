#pragma once
// The one place that meets libmicrohttpd: epoll on a small pool of threads, so open
// connections cost no thread each, and files sent from their descriptors.

#include <functional>
#include <memory>
#include <string>

#include "server/http_types.h"

namespace vexlune::server {

using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

// One thread per core (2 to 8): more threads than cores only trade places on the CPU, which
// costs large files most (they go out in several passes of the event loop).
int default_server_threads();
inline constexpr unsigned MAX_CONNECTIONS = 20000;
inline constexpr unsigned IDLE_TIMEOUT_SECONDS = 120;
// Each connection's buffer for request headers (bodies stream through it); the library clears
// it for every request, so it is kept no larger than the longest request line and headers need.
inline constexpr unsigned CONNECTION_MEMORY_BYTES = 16 * 1024;

// A bound, listening socket for "HOST:PORT"; throws std::runtime_error with one line saying
// what went wrong (bad address, port in use, no permission).
int listen_on(const std::string& host_port);
// The port a listening socket was bound to (what port 0 picked).
int bound_port(int fd);

class HttpServer {
 public:
  // Takes over the listening socket; serves until destroyed. Throws when the library refuses.
  HttpServer(int listen_fd, RequestHandler handler, int threads = default_server_threads());
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexlune::server
