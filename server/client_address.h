#pragma once
// Who a request comes from, as the server's limits count it: one IPv4 address, or one IPv6
// address's /64, since one IPv6 host is given a whole /64 and may take a new address from it
// for every request.

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexlune::server {

// An address of either family, IPv4 as its mapped IPv6 form, so both share one table.
using IpAddress = std::array<unsigned char, 16>;

struct IpAddressHash {
  std::size_t operator()(const IpAddress& a) const;
};

std::optional<IpAddress> address_of(const sockaddr* address);
// From text ("192.0.2.7", "2001:db8::1"); nothing for anything else.
std::optional<IpAddress> parse_address(std::string_view text);

bool is_v4(const IpAddress& address);

// The client an address counts as: the IPv4 address, or the IPv6 address's /64.
IpAddress client_of(IpAddress address);

// The client of an address in text, as a limit's table key: "192.0.2.7", "2001:db8::/64";
// "::ffff:1.2.3.4" counts as 1.2.3.4; text that is no address counts as itself.
std::string client_key(std::string_view address);

}  // namespace vexlune::server
