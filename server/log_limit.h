#pragma once
// The server's lines on stderr. Most are caused by clients (a malformed request, a refused
// connection), so they are rationed: otherwise any client could grow the log without bound.

#include <chrono>
#include <mutex>
#include <ostream>
#include <string_view>

namespace vexlune::server {

class LogLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // At most `burst` lines in each `window`; the others are counted, and the count is written
  // as one line with the first line of a later window.
  LogLimit(std::ostream& out, int burst, Clock::duration window);
  // `line` without its end of line.
  void write(std::string_view line, Clock::time_point now = Clock::now());

 private:
  std::ostream& out_;
  const int burst_;
  const Clock::duration window_;
  std::mutex mutex_;
  Clock::time_point window_start_{};
  int written_ = 0;
  long dropped_ = 0;
};

// One line on stderr, "vexlune-server: " and `line`, within the process's ration (30 lines a
// minute).
void log_line(std::string_view line);

}  // namespace vexlune::server
