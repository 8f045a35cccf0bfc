/*
 * Each thread keeps its own stop token, which a StopScope swaps in and restores when it ends.
 */
#include "net/stop.h"

#include <utility>

namespace vexlune {
namespace {

thread_local std::stop_token current_token;

}  // namespace

StopScope::StopScope(std::stop_token token) : previous_(std::exchange(current_token, token)) {}

StopScope::~StopScope() {
  current_token = std::move(previous_);
}

std::stop_token current_stop_token() {
  return current_token;
}

}  // namespace vexlune
