#pragma once
// Nicknames set by "gn=setnn", remembered by a random cookie until the publish that follows.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vexlune::server {

inline constexpr std::string_view SESSION_COOKIE = "vexlune_nn";
inline constexpr std::size_t MAX_SESSIONS = 200'000;
inline constexpr std::chrono::hours SESSION_LIFETIME{12};

class Sessions {
 public:
  using Clock = std::chrono::steady_clock;
  // A new token for the nickname.
  std::string start(const std::string& nickname, Clock::time_point now = Clock::now());
  std::optional<std::string> nickname(const std::string& token,
                                      Clock::time_point now = Clock::now());

 private:
  struct Session {
    std::string nickname;
    Clock::time_point started;
  };
  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
};

}  // namespace vexlune::server
