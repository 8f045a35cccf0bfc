// Reading a whole document by its URL.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "net/reply.h"

namespace vexlune {
namespace net {

// A whole-document GET: an absolute "http://" or "https://" URL (anything from the first "#"
// on is not sent; a user and password before the host are honoured), redirects followed.
struct FetchRequest {
  std::string url;
  // The whole transfer's bound; what was read by then is kept. Unset: the transfer limit.
  std::optional<std::chrono::milliseconds> time_limit{};
};

// Sends the request and returns its reply (status, error, body, header block). Nothing is sent,
// and the error says so, when the URL is empty or cannot be taken apart. Blocks the calling
// thread; any number of threads may fetch at once.
Reply fetch(const FetchRequest& request);

}  // namespace net

// The body of net::fetch's reply, whatever the status: empty when the URL is empty or cannot
// be taken apart, or when the server cannot be reached; a transfer that breaks off returns what
// was read until then.
std::string fetch_url(std::string_view url);

// The same fetch, given up after `time_limit` in all (what was read by then is returned): for
// the one fetch that holds the window at start.
std::string fetch_url(std::string_view url, std::chrono::milliseconds time_limit);

}  // namespace vexlune
