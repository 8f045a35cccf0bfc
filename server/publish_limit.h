#pragma once
// Who is asking, and how often they may publish.

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "server/client_address.h"
#include "server/http_types.h"

namespace vexlune::server {

inline constexpr int DEFAULT_PUBLISH_LIMIT = 10;  // posts per client per minute
// Nicknames per client per minute; the program sets one before each publish.
inline constexpr int DEFAULT_NICKNAME_LIMIT = 20;
// Addresses tracked at once; past this the quietest are forgotten first.
inline constexpr std::size_t MAX_TRACKED_ADDRESSES = 100'000;

// The peer's address, or, when the peer is a trusted proxy, the last address the proxy
// appended to X-Forwarded-For.
std::string client_address(const HttpRequest& request, const std::set<std::string>& trusted);

class PublishLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // 0 turns the limit off.
  explicit PublishLimit(int per_minute) : per_minute_(per_minute) {}
  // Counts one publish for the client (a client_key) and says whether it is within the limit; a
  // refused attempt is not counted.
  bool allow(const std::string& client, Clock::time_point now = Clock::now());

 private:
  void forget_idle(Clock::time_point now);

  const int per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> recent_;
};

}  // namespace vexlune::server
