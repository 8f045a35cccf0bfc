#pragma once
// For tests that speak HTTP byte by byte to a server on 127.0.0.x: requests no client library
// would send (two lengths, a trickled header), from a chosen loopback source address, and what
// came back, including whether the server closed the connection.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlune::server::testing {

// "http://127.0.0.1:PORT" -> PORT.
inline int port_of(std::string_view url) {
  return std::atoi(std::string(url.substr(url.rfind(':') + 1)).c_str());
}

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from `source` ("127.0.0.2" puts the client at another address);
  // `receive_buffer` > 0 shrinks the socket's receive buffer first, as a slow reader does.
  RawConnection(int port, const std::string& source = "127.0.0.1", int receive_buffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    if (receive_buffer > 0)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      ::close(fd_);
      throw std::runtime_error("cannot bind " + source);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }

  // False when the server has closed its side.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Up to `size` bytes, waiting at most `wait`; empty on timeout, and closed() tells an end.
  std::string read_some(std::size_t size, std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return {};
    std::string out(size, '\0');
    const ssize_t n = ::recv(fd_, out.data(), size, 0);
    if (n <= 0) {
      closed_ = true;
      return {};
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  // Everything until the server closes or `wait` passes without a byte.
  std::string read_until_closed(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::string all;
    while (!closed_) {
      const std::string piece = read_some(65536, wait);
      if (piece.empty() && !closed_) break;
      all += piece;
    }
    return all;
  }

  // One response: the header block and a body of its Content-Length.
  std::string read_response(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::string all;
    std::size_t end = std::string::npos;
    while ((end = all.find("\r\n\r\n")) == std::string::npos) {
      const std::string piece = read_some(65536, wait);
      if (piece.empty()) return all;
      all += piece;
    }
    std::size_t length = 0;
    const std::size_t at = lower(all.substr(0, end)).find("\r\ncontent-length:");
    if (at != std::string::npos) length = std::strtoul(all.c_str() + at + 17, nullptr, 10);
    while (all.size() < end + 4 + length) {
      const std::string piece = read_some(65536, wait);
      if (piece.empty()) break;
      all += piece;
    }
    return all;
  }

  // True once the server has closed the connection (an end or a reset), waiting at most `wait`
  // and reading away whatever arrives meanwhile.
  bool closed_within(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!closed_ && std::chrono::steady_clock::now() < until) {
      read_some(65536, std::chrono::milliseconds(100));
    }
    return closed_;
  }

  bool closed() const { return closed_; }

  // "HTTP/1.1 503 ..." -> 503; 0 for no status line.
  static int status_of(std::string_view response) {
    if (!response.starts_with("HTTP/1.")) return 0;
    return std::atoi(std::string(response.substr(9, 3)).c_str());
  }

 private:
  static std::string lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

}  // namespace vexlune::server::testing
