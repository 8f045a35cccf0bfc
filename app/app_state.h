#pragma once
// What the core itself keeps between its handlers. Each feature keeps its own state with it:
// the catalogs their selected row, the search and the board their sessions, the loads their
// claim of the load timer.

#include <atomic>
#include <cstdint>

namespace vexlune {

struct AppState {
  // The version the running program counts as: set when the main window is created, compared
  // with the notice page's. Atomic as it always was, though only the UI thread touches it.
  std::atomic<std::int32_t> notice_version_base{0};
};

}  // namespace vexlune
