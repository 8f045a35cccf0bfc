/*
 * Rations log lines per time window under one lock. Once burst lines have been written in a
 * window, later ones are only counted, and that count is written just before the next line that
 * fits.
 */
#include "server/log_limit.h"

#include <iostream>
#include <string>

namespace vexlune::server {

LogLimit::LogLimit(std::ostream& out, int burst, Clock::duration window)
    : out_(out), burst_(burst), window_(window) {}

void LogLimit::write(std::string_view line, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (written_ == 0 || now - window_start_ >= window_) {
    window_start_ = now;
    written_ = 0;
  }
  if (written_ >= burst_) {
    ++dropped_;
    return;
  }
  // The count line uses one of the window's slots too.
  if (dropped_ > 0) {
    out_ << "vexlune-server: " << dropped_ << " more line" << (dropped_ == 1 ? "" : "s")
         << " left out\n";
    dropped_ = 0;
    ++written_;
  }
  out_ << "vexlune-server: " << line << "\n";
  out_.flush();
  ++written_;
}

void log_line(std::string_view line) {
  // A single limiter for the whole process, built on the first call.
  static LogLimit limit(std::cerr, 30, std::chrono::minutes(1));
  limit.write(line);
}

}  // namespace vexlune::server
