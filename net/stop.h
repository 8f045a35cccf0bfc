// Stopping the transfers of a thread: a worker runs inside a StopScope, and every transfer it
// starts ends promptly (with what was read so far) once the scope's token asks it to stop.
// The token belongs to the thread, so the request routines keep their parameter lists.
#pragma once

#include <stop_token>

namespace vexlune {

// Sets the calling thread's stop token for the scope's life, restoring the previous one after.
class StopScope {
 public:
  explicit StopScope(std::stop_token token);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  std::stop_token previous_;
};

// The calling thread's token; one that can never stop outside any scope.
std::stop_token current_stop_token();

}  // namespace vexlune
