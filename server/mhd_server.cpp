#include "server/mhd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <microhttpd.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/client_address.h"
#include "server/log_limit.h"

namespace vexlune::server {
namespace {

using Clock = std::chrono::steady_clock;

// ---- What each open connection is doing, and until when it may ----

enum class Phase { head, body, handling, sending };

struct Tracked {
  int fd;
  IpAddress client;
  bool counted;
  Phase phase = Phase::head;
  Clock::time_point deadline;
  bool cut = false;
  // While sending: when the response was queued and what the client had acknowledged then.
  Clock::time_point sending_since{};
  std::optional<std::uint64_t> acked_before{};
};

// Bytes the client has acknowledged on this connection so far (Linux 4.1 and later).
std::optional<std::uint64_t> bytes_acked(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
      size < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
    return std::nullopt;
  }
  return info.tcpi_bytes_acked;
}

// A fixed answer for a connection the server will not take, written without reading the
// request: most clients show it rather than a bare reset.
void refuse(int fd, std::string_view status) {
  char scratch[4096];
  (void)::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
  const std::string text = "HTTP/1.1 " + std::string(status) +
                           "\r\nRetry-After: 5\r\nContent-Type: text/plain\r\n"
                           "Content-Length: 24\r\nConnection: close\r\n\r\n"
                           "busy, try again shortly\n";
  (void)::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::close(fd);
}

// ---- The library's side ----

// What one connection's current request has gathered between the library's calls.
struct Pending {
  HttpRequest request;
  bool answered = false;  // a reply is queued before the body was read
  bool waiting = false;   // the reply is being made on another thread
  std::mutex mutex;
  std::optional<HttpResponse> later_reply;
};

std::string peer_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* sa = info->client_addr;
  if (sa->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
  } else if (sa->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
  }
  return text;
}

std::string header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

Tracked* tracked_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Tracked*>(info->socket_context) : nullptr;
}

// How the request says its body is framed. Two lengths, or a length beside a transfer coding,
// are read one way here and maybe another way by a proxy in front, which lets a second request
// hide in the first: such requests are refused whole.
struct Framing {
  int lengths = 0;
  int codings = 0;
  bool only_chunked = true;
  bool length_digits = true;
  std::uint64_t length = 0;
};

MHD_Result count_framing(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto* f = static_cast<Framing*>(cls);
  if (!key) return MHD_YES;
  const std::string_view v = value ? value : "";
  if (::strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
    ++f->lengths;
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string_view::npos) {
      f->length_digits = false;
    } else {
      f->length = std::stoull(std::string(v));
    }
  } else if (::strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
    ++f->codings;
    if (::strcasecmp(std::string(v).c_str(), "chunked") != 0) f->only_chunked = false;
  }
  return MHD_YES;
}

void log_from_library(void*, const char* format, va_list ap) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, ap);
  std::string_view text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  log_line("http: " + std::string(text));
}

}  // namespace

struct HttpServer::Impl {
  RequestHandler handler;
  ServerLimits limits;
  int listen_fd = -1;
  MHD_Daemon* daemon = nullptr;

  std::set<IpAddress> exempt;
  std::mutex mutex;  // guards everything below
  std::unordered_map<IpAddress, unsigned, IpAddressHash> per_client;
  unsigned open = 0;
  // Accepted and handed to the library, not yet started by it.
  std::unordered_map<int, std::pair<IpAddress, bool>> handed;
  std::unordered_map<int, Tracked*> by_fd;

  std::atomic<bool> stopping{false};
  int wake_fd = -1;  // an eventfd that stops the accepting thread
  std::thread acceptor, reaper;
  std::mutex reaper_mutex;
  std::condition_variable reaper_wake;

  std::mutex later_mutex;
  std::condition_variable later_done;
  int later_outstanding = 0;

  int reserve_fd = -1;  // given up to accept a connection when no descriptor is left

  // ---- Limits ----

  void set_phase(Tracked* t, Phase phase, Clock::duration allowed) {
    if (!t) return;
    // Read before the lock: a system call.
    const auto acked = phase == Phase::sending ? bytes_acked(t->fd) : std::nullopt;
    std::lock_guard lock(mutex);
    t->phase = phase;
    t->deadline = Clock::now() + allowed;
    t->sending_since = Clock::now();
    t->acked_before = acked;
  }

  // A response past its grace time must have reached the client at the minimum rate since:
  // a reader taking a few bytes at a time is cut within seconds of the grace, not when the
  // whole file would have been due at that rate.
  bool too_slow(const Tracked& t, Clock::time_point now) const {
    if (t.phase != Phase::sending || !t.acked_before) return false;
    const auto late = now - t.sending_since - limits.response_timeout;
    if (late <= Clock::duration::zero()) return false;
    const auto acked = bytes_acked(t.fd);
    if (!acked) return false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(late).count();
    return *acked - *t.acked_before < limits.min_send_rate * static_cast<std::uint64_t>(ms) / 1000;
  }

  Clock::duration sending_time(std::uint64_t bytes) const {
    const std::uint64_t rate = std::max<std::uint64_t>(1, limits.min_send_rate);
    return limits.response_timeout + std::chrono::milliseconds(bytes * 1000 / rate);
  }

  // Decides on a connection just accepted and counts it; the status line of a refusal, or
  // empty.
  std::string_view admit(int fd, const IpAddress& peer) {
    std::lock_guard lock(mutex);
    // The descriptor number is new to the kernel, so anything still filed under it belongs to
    // a connection already closed: it must never be cut, nor counted twice.
    if (const auto stale = by_fd.find(fd); stale != by_fd.end()) {
      stale->second->cut = true;
      by_fd.erase(stale);
    }
    if (const auto stale = handed.find(fd); stale != handed.end()) {
      release(stale->second.first, stale->second.second);
      handed.erase(stale);
    }
    if (open >= limits.max_connections) return "503 Service Unavailable";
    const IpAddress client = client_of(peer);
    const bool counted = limits.connections_per_client > 0 && !exempt.contains(peer);
    if (counted) {
      unsigned& n = per_client[client];
      if (n >= limits.connections_per_client) return "429 Too Many Requests";
      ++n;
    }
    ++open;
    handed[fd] = {client, counted};
    return {};
  }

  // Under `mutex`.
  void release(const IpAddress& client, bool counted) {
    --open;
    if (!counted) return;
    const auto it = per_client.find(client);
    if (it != per_client.end() && --it->second == 0) per_client.erase(it);
  }

  void forget_handed(int fd) {
    std::lock_guard lock(mutex);
    const auto it = handed.find(fd);
    if (it == handed.end()) return;
    release(it->second.first, it->second.second);
    handed.erase(it);
  }

  static void on_connection(void* self, MHD_Connection* connection, void** socket_context,
                            MHD_ConnectionNotificationCode code) {
    auto* impl = static_cast<Impl*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (!info) return;
      const int fd = info->connect_fd;
      std::lock_guard lock(impl->mutex);
      const auto it = impl->handed.find(fd);
      if (it == impl->handed.end()) return;
      auto* t = new Tracked{fd, it->second.first, it->second.second, Phase::head,
                            Clock::now() + impl->limits.request_timeout};
      impl->handed.erase(it);
      impl->by_fd[fd] = t;
      *socket_context = t;
      return;
    }
    auto* t = static_cast<Tracked*>(*socket_context);
    if (!t) return;
    {
      std::lock_guard lock(impl->mutex);
      if (const auto it = impl->by_fd.find(t->fd); it != impl->by_fd.end() && it->second == t)
        impl->by_fd.erase(it);
      impl->release(t->client, t->counted);
    }
    delete t;
    *socket_context = nullptr;
  }

  // Cuts the connections past their phase's deadline: a reset rather than a goodbye, so that
  // the kernel frees the data still queued for a reader that does not read.
  void reap() {
    std::unique_lock wait_lock(reaper_mutex);
    while (!stopping) {
      reaper_wake.wait_for(wait_lock, std::chrono::milliseconds(200));
      const auto now = Clock::now();
      std::lock_guard lock(mutex);
      for (auto& [fd, t] : by_fd) {
        if (t->cut || t->phase == Phase::handling) continue;
        if (now < t->deadline && !too_slow(*t, now)) continue;
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::shutdown(fd, SHUT_RDWR);
        t->cut = true;
      }
    }
  }

  // ---- Accepting ----

  void accept_loop() {
    while (!stopping) {
      pollfd waits[2] = {{listen_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
      if (stopping) break;
      for (int k = 0; k < 64 && !stopping; ++k) {
        sockaddr_storage from{};
        socklen_t size = sizeof from;
        const int fd = ::accept4(listen_fd, reinterpret_cast<sockaddr*>(&from), &size,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            out_of_descriptors();
            break;
          }
          if (errno == EINTR || errno == ECONNABORTED) continue;
          break;  // EAGAIN: nothing more waits
        }
        const auto peer = address_of(reinterpret_cast<sockaddr*>(&from));
        if (!peer) {
          ::close(fd);
          continue;
        }
        const std::string_view refusal = admit(fd, *peer);
        if (!refusal.empty()) {
          refuse(fd, refusal);
          continue;
        }
        if (limits.send_buffer > 0) {
          const int bytes = static_cast<int>(limits.send_buffer);
          ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        }
        if (MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&from), size) != MHD_YES) {
          forget_handed(fd);  // the library has closed it
        }
      }
    }
  }

  // No descriptor for the next connection: the spare one is given up to take it and tell it so,
  // rather than leave it, and every one after it, waiting in the backlog until they time out.
  void out_of_descriptors() {
    log_line("out of descriptors: new connections are turned away");
    if (reserve_fd < 0) {
      pollfd wake{wake_fd, POLLIN, 0};
      ::poll(&wake, 1, 100);
      reserve_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      return;
    }
    ::close(reserve_fd);
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) refuse(fd, "503 Service Unavailable");
    reserve_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }

  // ---- Requests ----

  MHD_Result queue(MHD_Connection* connection, HttpResponse reply, bool close) {
    const std::uint64_t size = reply.file ? reply.file->size() : reply.body.size();
    MHD_Response* response = nullptr;
    if (reply.file) {
      // The library closes the descriptor once it has sent the file.
      response = MHD_create_response_from_fd64(reply.file->size(), reply.file->release());
    } else {
      response = MHD_create_response_from_buffer(
          reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    }
    if (!response) {
      // Out of memory or descriptors: the file may well exist.
      static constexpr char BUSY[] = "busy, try again shortly\n";
      reply = text_response(503, BUSY);
      reply.headers = {{"Retry-After", "5"}};
      response = MHD_create_response_from_buffer(sizeof BUSY - 1, const_cast<char*>(BUSY),
                                                 MHD_RESPMEM_PERSISTENT);
      if (!response) return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.content_type.c_str());
    for (const auto& [name, value] : reply.headers)
      MHD_add_response_header(response, name.c_str(), value.c_str());
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    set_phase(tracked_of(connection), Phase::sending, sending_time(size));
    const MHD_Result queued = MHD_queue_response(connection, reply.status, response);
    MHD_destroy_response(response);
    return queued;
  }

  void fill(HttpRequest& request, MHD_Connection* connection) {
    request.cookie_header = header(connection, MHD_HTTP_HEADER_COOKIE);
    request.forwarded_for = header(connection, "X-Forwarded-For");
    request.peer_address = peer_of(connection);
  }

  // Runs the handler; a reply made elsewhere parks the connection until it comes.
  MHD_Result answer(MHD_Connection* connection, Pending& pending, bool close) {
    set_phase(tracked_of(connection), Phase::handling, {});
    HttpResponse reply = handler(pending.request);
    if (!reply.later) return queue(connection, std::move(reply), close);
    {
      std::lock_guard lock(later_mutex);
      ++later_outstanding;
    }
    pending.waiting = true;
    MHD_suspend_connection(connection);
    const auto later = std::move(reply.later);
    later([this, connection, p = &pending](HttpResponse made) {
      {
        std::lock_guard lock(p->mutex);
        p->later_reply = std::move(made);
      }
      MHD_resume_connection(connection);
      std::lock_guard lock(later_mutex);
      if (--later_outstanding == 0) later_done.notify_all();
    });
    return MHD_YES;
  }

  static MHD_Result on_request(void* self, MHD_Connection* connection, const char*,
                               const char* method, const char*, const char* upload_data,
                               size_t* upload_size, void** context) {
    auto* impl = static_cast<Impl*>(self);
    auto* pending = static_cast<Pending*>(*context);
    if (!pending) return MHD_NO;
    HttpRequest& request = pending->request;
    if (pending->answered) {
      *upload_size = 0;
      return MHD_YES;
    }
    if (request.method.empty()) {
      // The head is complete: the body, if any, has its own deadline.
      request.method = method;
      impl->set_phase(tracked_of(connection), Phase::body, impl->limits.request_timeout);
      Framing framing;
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &count_framing, &framing);
      if (framing.lengths > 1 || framing.codings > 1 ||
          (framing.lengths > 0 && framing.codings > 0) || !framing.only_chunked ||
          !framing.length_digits) {
        pending->answered = true;
        return impl->queue(connection, text_response(400, "bad request framing\n"), true);
      }
      if (framing.lengths == 1 && framing.length > MAX_BODY_BYTES) {
        // Refused before a byte of the body is read; the connection closes after the reply,
        // since the rest of the body would otherwise be read as the next request.
        request.body_too_large = true;
        impl->fill(request, connection);
        pending->answered = true;
        return impl->answer(connection, *pending, true);
      }
      return MHD_YES;
    }
    if (*upload_size > 0) {
      if (request.body.size() + *upload_size > MAX_BODY_BYTES) {
        // A chunked body grown past the limit: nothing more of it is read.
        return MHD_NO;
      }
      request.body.append(upload_data, *upload_size);
      *upload_size = 0;
      return MHD_YES;
    }
    if (pending->waiting) {
      std::optional<HttpResponse> made;
      {
        std::lock_guard lock(pending->mutex);
        made = std::move(pending->later_reply);
      }
      if (!made) return MHD_YES;
      pending->waiting = false;
      return impl->queue(connection, std::move(*made), false);
    }
    impl->fill(request, connection);
    return impl->answer(connection, *pending, false);
  }

  static void* on_uri(void*, const char* uri, MHD_Connection*) {
    auto* pending = new Pending;
    const std::string_view target = uri ? uri : "";
    const std::size_t q = target.find('?');
    pending->request.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) pending->request.query = std::string(target.substr(q + 1));
    return pending;
  }

  static void on_completed(void* self, MHD_Connection* connection, void** context,
                           MHD_RequestTerminationCode) {
    delete static_cast<Pending*>(*context);
    *context = nullptr;
    // The next request's head starts its clock now, waiting included.
    auto* impl = static_cast<Impl*>(self);
    impl->set_phase(tracked_of(connection), Phase::head, impl->limits.request_timeout);
  }
};

int listen_on(const std::string& host_port) {
  const std::size_t colon = host_port.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == host_port.size()) {
    throw std::runtime_error("--listen " + host_port + ": expected HOST:PORT");
  }
  std::string host = host_port.substr(0, colon);
  const std::string port = host_port.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    throw std::runtime_error("--listen " + host_port + ": not an address and port");
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EADDRINUSE) {
      throw std::runtime_error(host_port +
                               " is in use by another program; pick another port "
                               "with --listen HOST:PORT");
    }
    throw std::runtime_error("cannot listen on " + host_port + ": " + std::strerror(error));
  }
  if (::listen(fd, 4096) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::runtime_error("cannot listen on " + host_port + ": " + std::strerror(error));
  }
  return fd;
}

int default_server_threads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8);
}

int bound_port(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  }
  return 0;
}

HttpServer::HttpServer(int listen_fd, RequestHandler handler, ServerLimits limits, int threads)
    : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.handler = std::move(handler);
  impl.listen_fd = listen_fd;
  for (const std::string& proxy : limits.exempt)
    if (const auto a = parse_address(proxy)) impl.exempt.insert(*a);
  // Thousands of keep-alive clients need as many descriptors: as many as the system allows.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    if (files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &files);
      ::getrlimit(RLIMIT_NOFILE, &files);
    }
    const rlim_t usable = files.rlim_cur > 2 * DESCRIPTOR_HEADROOM
                              ? files.rlim_cur - DESCRIPTOR_HEADROOM
                              : files.rlim_cur / 2;
    if (usable < limits.max_connections) {
      // Said when it matters: a few dozen fewer than asked is the headroom, not a shortage.
      if (usable < limits.max_connections / 10 * 9)
        log_line("only " + std::to_string(files.rlim_cur) + " descriptors: at most " +
                 std::to_string(usable) + " connections at once");
      limits.max_connections = static_cast<unsigned>(usable);
    }
  }
  impl.limits = limits;
  impl.reserve_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  impl.wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  impl.daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_USE_TURBO | MHD_USE_NO_LISTEN_SOCKET |
          MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME,
      0, nullptr, nullptr, &Impl::on_request, &impl, MHD_OPTION_EXTERNAL_LOGGER, &log_from_library,
      nullptr, MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(threads),
      // Connections are admitted here; the library's own limit only leaves room for those
      // closing meanwhile.
      MHD_OPTION_CONNECTION_LIMIT, limits.max_connections + 256, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      static_cast<size_t>(CONNECTION_MEMORY_BYTES), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(limits.idle_timeout.count()), MHD_OPTION_URI_LOG_CALLBACK,
      &Impl::on_uri, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &Impl::on_completed, &impl,
      MHD_OPTION_NOTIFY_CONNECTION, &Impl::on_connection, &impl, MHD_OPTION_END);
  if (!impl.daemon || impl.wake_fd < 0) {
    ::close(listen_fd);
    if (impl.wake_fd >= 0) ::close(impl.wake_fd);
    if (impl.reserve_fd >= 0) ::close(impl.reserve_fd);
    if (impl.daemon) MHD_stop_daemon(impl.daemon);
    throw std::runtime_error("the HTTP library could not start");
  }
  impl.reaper = std::thread([&impl] { impl.reap(); });
  impl.acceptor = std::thread([&impl] { impl.accept_loop(); });
}

HttpServer::~HttpServer() {
  Impl& impl = *impl_;
  impl.stopping = true;
  const std::uint64_t one = 1;
  (void)::write(impl.wake_fd, &one, sizeof one);
  impl.acceptor.join();
  {
    // The library must not stop with a connection parked: each comes back within its budget.
    std::unique_lock lock(impl.later_mutex);
    impl.later_done.wait(lock, [&] { return impl.later_outstanding == 0; });
  }
  MHD_stop_daemon(impl.daemon);
  impl.reaper_wake.notify_all();
  impl.reaper.join();
  ::close(impl.listen_fd);
  ::close(impl.wake_fd);
  if (impl.reserve_fd >= 0) ::close(impl.reserve_fd);
}

}  // namespace vexlune::server
