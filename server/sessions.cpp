#include "server/sessions.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

namespace vexlune::server {
namespace {

std::string random_token() {
  std::array<unsigned char, 16> bytes{};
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

std::string Sessions::start(const std::string& nickname, Clock::time_point now) {
  std::string token = random_token();
  std::lock_guard lock(mutex_);
  if (sessions_.size() >= MAX_SESSIONS) {
    std::erase_if(sessions_,
                  [&](const auto& item) { return now - item.second.started >= SESSION_LIFETIME; });
    // Still full: forget the lot rather than grow; those users set their nickname again.
    if (sessions_.size() >= MAX_SESSIONS) sessions_.clear();
  }
  sessions_[token] = {nickname, now};
  return token;
}

std::optional<std::string> Sessions::nickname(const std::string& token, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(token);
  if (it == sessions_.end() || now - it->second.started >= SESSION_LIFETIME) return std::nullopt;
  return it->second.nickname;
}

}  // namespace vexlune::server
