#include "server/mhd_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vexlune::server {
namespace {

// What one connection's current request has gathered between the library's calls.
struct Pending {
  HttpRequest request;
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

void* on_uri(void*, const char* uri, MHD_Connection*) {
  auto* pending = new Pending;
  const std::string_view target = uri ? uri : "";
  const std::size_t q = target.find('?');
  pending->request.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) pending->request.query = std::string(target.substr(q + 1));
  return pending;
}

void on_completed(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
  delete static_cast<Pending*>(*context);
  *context = nullptr;
}

MHD_Response* make_response(const HttpResponse& r) {
  if (r.file) {
    // The library closes the descriptor once it has sent the file.
    MHD_Response* response = MHD_create_response_from_fd64(r.file->size(), r.file->release());
    if (response) return response;
    return nullptr;
  }
  return MHD_create_response_from_buffer(r.body.size(), const_cast<char*>(r.body.data()),
                                         MHD_RESPMEM_MUST_COPY);
}

}  // namespace

struct HttpServer::Impl {
  RequestHandler handler;
  MHD_Daemon* daemon = nullptr;

  static MHD_Result on_request(void* self, MHD_Connection* connection, const char*,
                               const char* method, const char*, const char* upload_data,
                               size_t* upload_size, void** context) {
    auto* impl = static_cast<Impl*>(self);
    auto* pending = static_cast<Pending*>(*context);
    if (!pending) return MHD_NO;
    HttpRequest& request = pending->request;
    if (request.method.empty()) {
      request.method = method;  // the first call only announces the request
      return MHD_YES;
    }
    if (*upload_size > 0) {
      if (request.body.size() + *upload_size > MAX_BODY_BYTES) {
        request.body_too_large = true;
        request.body.clear();
      } else if (!request.body_too_large) {
        request.body.append(upload_data, *upload_size);
      }
      *upload_size = 0;
      return MHD_YES;
    }
    request.cookie_header = header(connection, MHD_HTTP_HEADER_COOKIE);
    request.forwarded_for = header(connection, "X-Forwarded-For");
    request.peer_address = peer_of(connection);

    HttpResponse reply = impl->handler(request);
    MHD_Response* response = make_response(reply);
    if (!response) {
      reply = text_response(404, "not found\n");
      response = make_response(reply);
      if (!response) return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.content_type.c_str());
    for (const auto& [name, value] : reply.headers)
      MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, reply.status, response);
    MHD_destroy_response(response);
    return queued;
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

HttpServer::HttpServer(int listen_fd, RequestHandler handler, int threads)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  // Thousands of keep-alive clients need as many descriptors.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  impl_->daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_USE_TURBO, 0, nullptr, nullptr,
      &Impl::on_request, impl_.get(), MHD_OPTION_LISTEN_SOCKET, listen_fd,
      MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(threads), MHD_OPTION_CONNECTION_LIMIT,
      MAX_CONNECTIONS, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      static_cast<size_t>(CONNECTION_MEMORY_BYTES), MHD_OPTION_CONNECTION_TIMEOUT,
      IDLE_TIMEOUT_SECONDS, MHD_OPTION_URI_LOG_CALLBACK, &on_uri, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, &on_completed, nullptr, MHD_OPTION_END);
  if (!impl_->daemon) {
    ::close(listen_fd);
    throw std::runtime_error("the HTTP library could not start");
  }
}

HttpServer::~HttpServer() {
  if (impl_->daemon) MHD_stop_daemon(impl_->daemon);
}

}  // namespace vexlune::server
