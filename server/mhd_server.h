#pragma once
// The one place that meets libmicrohttpd: epoll on a small pool of threads, so open
// connections cost no thread each, and files sent from their descriptors. Connections are
// accepted here rather than by the library, so that each client's share, the descriptors left
// and every phase of a request have limits the library has not.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "server/http_types.h"

namespace vexlune::server {

using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

// One thread per core (2 to 8): more threads than cores only trade places on the CPU, which
// costs large files most (they go out in several passes of the event loop).
int default_server_threads();
// Each connection's buffer for request headers (bodies stream through it); the library clears
// it for every request, so it is kept no larger than the longest request line and headers need.
inline constexpr unsigned CONNECTION_MEMORY_BYTES = 16 * 1024;
// Descriptors kept free of connections: database files, the files being sent, the threads'
// own. Fewer descriptors than connections plus these lower the connection limit.
inline constexpr unsigned DESCRIPTOR_HEADROOM = 64;

struct ServerLimits {
  unsigned max_connections = 20000;
  // Open connections of one client (an IPv4 address, an IPv6 /64) at once; 0 for no limit.
  unsigned connections_per_client = 128;
  // Addresses with no per-client limit: a reverse proxy carries many clients.
  std::set<std::string> exempt;
  // Silence on a connection, in any phase.
  std::chrono::seconds idle_timeout{120};
  // A whole request head (from the connection or the previous reply on), and a whole body.
  std::chrono::seconds request_timeout{30};
  // A response has this long to get going; from then on the client must have taken it at the
  // minimum rate, and the whole of it is due by this time plus its size at that rate.
  std::chrono::seconds response_timeout{30};
  std::uint64_t min_send_rate = 4 * 1024;  // bytes a second
  // Each connection's socket send buffer, which bounds the kernel memory a client that does
  // not read can hold; 0 leaves it to the kernel, which grows it up to 4 MB.
  unsigned send_buffer = 256 * 1024;
};

// A bound, listening socket for "HOST:PORT"; throws std::runtime_error with one line saying
// what went wrong (bad address, port in use, no permission).
int listen_on(const std::string& host_port);
// The port a listening socket was bound to (what port 0 picked).
int bound_port(int fd);

class HttpServer {
 public:
  // Takes over the listening socket; serves until destroyed. Throws when the library refuses.
  HttpServer(int listen_fd, RequestHandler handler, ServerLimits limits = {},
             int threads = default_server_threads());
  // Waits for replies made on other threads (HttpResponse::later) before it stops.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexlune::server
