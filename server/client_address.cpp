/*
 * Puts every client address into one 16-byte form, with IPv4 stored as ::ffff:a.b.c.d. It then
 * reduces an address to the client the limits count: the whole address for IPv4, or the first 64
 * bits for IPv6.
 */
#include "server/client_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace vexlune::server {
namespace {

IpAddress mapped_v4(const void* v4) {
  IpAddress a{};
  // Bytes 10 and 11 set to FF, followed by the four IPv4 bytes, make the mapped form that is_v4
  // recognises.
  a[10] = a[11] = 0xFF;
  std::memcpy(&a[12], v4, 4);
  return a;
}

}  // namespace

std::size_t IpAddressHash::operator()(const IpAddress& a) const {
  std::uint64_t high = 0, low = 0;
  std::memcpy(&high, a.data(), 8);
  std::memcpy(&low, a.data() + 8, 8);
  // Mixes both halves, so addresses in one /64 that differ only in the low half still hash
  // differently.
  return std::hash<std::uint64_t>()(high * 0x9E3779B97F4A7C15ull ^ low);
}

std::optional<IpAddress> address_of(const sockaddr* sa) {
  if (sa->sa_family == AF_INET)
    return mapped_v4(&reinterpret_cast<const sockaddr_in*>(sa)->sin_addr);
  if (sa->sa_family == AF_INET6) {
    IpAddress a{};
    std::memcpy(a.data(), &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, 16);
    return a;
  }
  return std::nullopt;
}

std::optional<IpAddress> parse_address(std::string_view text) {
  const std::string terminated(text);
  in_addr v4{};
  if (::inet_pton(AF_INET, terminated.c_str(), &v4) == 1) return mapped_v4(&v4);
  in6_addr v6{};
  if (::inet_pton(AF_INET6, terminated.c_str(), &v6) != 1) return std::nullopt;
  IpAddress a{};
  std::memcpy(a.data(), &v6, 16);
  return a;
}

bool is_v4(const IpAddress& a) {
  static constexpr unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return std::memcmp(a.data(), MAPPED, 12) == 0;
}

IpAddress client_of(IpAddress a) {
  // Zeroes the low 64 bits of an IPv6 address, so 2001:db8::1 and 2001:db8::2 both become
  // 2001:db8::.
  if (!is_v4(a)) std::fill(a.begin() + 8, a.end(), 0);
  return a;
}

std::string client_key(std::string_view address) {
  const std::optional<IpAddress> parsed = parse_address(address);
  if (!parsed) return std::string(address);
  const IpAddress client = client_of(*parsed);
  char out[INET6_ADDRSTRLEN] = {};
  if (is_v4(client)) return ::inet_ntop(AF_INET, &client[12], out, sizeof out);
  return std::string(::inet_ntop(AF_INET6, client.data(), out, sizeof out)) + "/64";
}

}  // namespace vexlune::server
