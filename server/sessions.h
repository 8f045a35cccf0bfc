#pragma once
// Nicknames set by "gn=setnn", remembered by a random cookie until the publish that follows.

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vexlune::server {

inline constexpr std::string_view SESSION_COOKIE = "vexlune_nn";
inline constexpr std::size_t MAX_SESSIONS = 100'000;
// What the table may hold in all, nicknames and bookkeeping counted; about 16 MB of memory.
inline constexpr std::size_t MAX_SESSION_BYTES = 16 * 1024 * 1024;
inline constexpr std::chrono::hours SESSION_LIFETIME{12};

class Sessions {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Sessions(std::size_t max_sessions = MAX_SESSIONS,
                    std::size_t max_bytes = MAX_SESSION_BYTES);
  // A new token for the nickname. A full table forgets its oldest sessions, so that a flood
  // costs the users who set their nickname longest ago, never those about to publish.
  std::string start(const std::string& nickname, Clock::time_point now = Clock::now());
  std::optional<std::string> nickname(const std::string& token,
                                      Clock::time_point now = Clock::now());
  // The bytes the table counts against its bound.
  std::size_t bytes();

 private:
  struct Session {
    std::string token;
    std::string nickname;
    Clock::time_point started;
  };
  static std::size_t cost(const Session& s);
  void forget_oldest();

  const std::size_t max_sessions_;
  const std::size_t max_bytes_;
  std::mutex mutex_;
  std::list<Session> by_age_;  // oldest first
  std::unordered_map<std::string, std::list<Session>::iterator> by_token_;
  std::size_t bytes_ = 0;
};

}  // namespace vexlune::server
