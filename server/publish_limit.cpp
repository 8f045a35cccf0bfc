/*
 * Works out which address a request counts against, and keeps a one-minute log of publish times
 * for each client. A request's publish is allowed while its client's log holds fewer than
 * per_minute_ entries. client_address chooses the address, and allow prunes and appends under
 * mutex_. forget_idle runs only once the table has reached MAX_TRACKED_ADDRESSES: it drops idle
 * clients first, and then the older half if the table is still full.
 */
#include "server/publish_limit.h"

#include <algorithm>
#include <vector>

namespace vexlune::server {
namespace {

constexpr auto WINDOW = std::chrono::minutes(1);

std::string trim_spaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string client_address(const HttpRequest& request, const std::set<std::string>& trusted) {
  // X-Forwarded-For is believed only when the direct peer is a trusted proxy; otherwise any client
  // could name whatever address it liked.
  if (request.forwarded_for.empty() || !trusted.contains(request.peer_address)) {
    return request.peer_address;
  }
  const std::string_view list = request.forwarded_for;
  const std::size_t comma = list.rfind(',');
  std::string last = trim_spaces(comma == std::string_view::npos ? list : list.substr(comma + 1));
  // A trailing comma or an all-blank last entry falls back to the peer address.
  return last.empty() ? request.peer_address : last;
}

bool PublishLimit::allow(const std::string& client, Clock::time_point now) {
  if (per_minute_ <= 0) return true;
  std::lock_guard lock(mutex_);
  // Pruning runs only when the table is at the cap, just before this client's entry may be added.
  if (recent_.size() >= MAX_TRACKED_ADDRESSES) forget_idle(now);
  std::deque<Clock::time_point>& times = recent_[client];
  // Times are pushed in order, so the oldest sits at the front and expiry stops at the first time
  // still inside the window.
  while (!times.empty() && now - times.front() >= WINDOW)
    times.pop_front();
  // With per_minute_ 10 and ten times in the last minute, the eleventh call returns false and
  // records nothing.
  if (static_cast<int>(times.size()) >= per_minute_) return false;
  times.push_back(now);
  return true;
}

void PublishLimit::forget_idle(Clock::time_point now) {
  std::erase_if(recent_, [&](const auto& item) {
    // The emptiness test keeps back() off an empty deque.
    return item.second.empty() || now - item.second.back() >= WINDOW;
  });
  if (recent_.size() < MAX_TRACKED_ADDRESSES) return;
  // Still full: a flood from many addresses. The older half goes, so that the table stays
  // bounded while the clients counting now keep their counts.
  std::vector<Clock::time_point> last;
  last.reserve(recent_.size());
  for (const auto& [client, times] : recent_)
    last.push_back(times.back());
  const auto middle = last.begin() + static_cast<std::ptrdiff_t>(last.size() / 2);
  // The median of the clients' latest times becomes the cut; only entries strictly older than it
  // go, so with 100000 entries at least the newer 50000 stay.
  std::nth_element(last.begin(), middle, last.end());
  const Clock::time_point cut = *middle;
  std::erase_if(recent_, [&](const auto& item) { return item.second.back() < cut; });
}

}  // namespace vexlune::server
