/*
 * Keeps login sessions in a list ordered by start, plus a map from token to list position, with a
 * running estimate of their bytes. start first drops expired sessions from the front, then drops
 * the oldest until both the count and the byte limit allow the new one. nickname finds an
 * unexpired session by its token. mutex_ guards the list, the map and bytes_ together.
 */
#include "server/sessions.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

namespace vexlune::server {
namespace {

// A session's list node, map node and both strings' heap blocks, roughly, beside the text.
constexpr std::size_t ENTRY_OVERHEAD = 160;

std::string random_token() {
  // 16 random bytes, written as 32 lowercase hex characters.
  std::array<unsigned char, 16> bytes{};
  // A failed or short read throws, so no session is made without a full random token.
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("no random bytes for a session");
  }
  static constexpr char HEX[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token.push_back(HEX[b >> 4]);
    token.push_back(HEX[b & 0xF]);
  }
  return token;
}

}  // namespace

Sessions::Sessions(std::size_t max_sessions, std::size_t max_bytes)
    : max_sessions_(std::max<std::size_t>(1, max_sessions)), max_bytes_(max_bytes) {}

std::size_t Sessions::cost(const Session& s) {
  // Each token sits in the list and as the map's key.
  return 2 * s.token.size() + s.nickname.size() + ENTRY_OVERHEAD;
}

void Sessions::forget_oldest() {
  bytes_ -= cost(by_age_.front());
  by_token_.erase(by_age_.front().token);
  by_age_.pop_front();
}

std::string Sessions::start(const std::string& nickname, Clock::time_point now) {
  Session session{random_token(), nickname, now};
  const std::size_t size = cost(session);
  std::lock_guard lock(mutex_);
  // Sessions are appended in start order, so expired ones sit at the front and the loop stops at
  // the first live one.
  while (!by_age_.empty() && now - by_age_.front().started >= SESSION_LIFETIME)
    forget_oldest();
  // Once the list is empty the loop stops, so a session larger than max_bytes is still stored
  // alone.
  while (!by_age_.empty() && (by_age_.size() >= max_sessions_ || bytes_ + size > max_bytes_)) {
    forget_oldest();
  }
  by_age_.push_back(std::move(session));
  // The map can hold list iterators because erasing other list nodes does not invalidate them.
  by_token_[by_age_.back().token] = std::prev(by_age_.end());
  bytes_ += size;
  return by_age_.back().token;
}

std::optional<std::string> Sessions::nickname(const std::string& token, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = by_token_.find(token);
  // An expired session that start has not dropped yet is reported as absent.
  if (it == by_token_.end() || now - it->second->started >= SESSION_LIFETIME) return std::nullopt;
  return it->second->nickname;
}

std::size_t Sessions::bytes() {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace vexlune::server
