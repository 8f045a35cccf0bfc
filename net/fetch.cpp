/*
 * Performs one blocking HTTP GET for a FetchRequest. It drops the fragment, splits the URL and
 * rebuilds an absolute target, then sets up a Transfer's libcurl handle and performs it. Transfer
 * supplies the shared limits, the stop handling and the reply. fetch_url keeps only the body of
 * net::fetch's reply.
 */
#include "net/fetch.h"

#include <algorithm>

#include "net/transfer.h"
#include "net/url.h"
#include "text/text.h"

namespace vexlune {
namespace {

constexpr const char* FETCH_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

net::Reply not_sent(std::string why) {
  return net::Reply{.error = std::move(why)};
}

}  // namespace

net::Reply net::fetch(const FetchRequest& request) {
  std::string_view url = request.url;
  // find returns npos when there is no "#", and substr then keeps the whole URL; "#only-fragment"
  // becomes empty here.
  url = url.substr(0, url.find('#'));
  if (url.empty()) return not_sent("no address");
  std::optional<UrlParts> parts = split_url(url);
  if (!parts) return not_sent("not an http or https address");

  Transfer transfer;
  if (!transfer.ok()) return not_sent("HTTP client unavailable");
  bool default_port = parts->port == (parts->secure ? 443 : 80);
  std::string target = concat(parts->secure ? "https://" : "http://", parts->host,
                              default_port ? "" : concat(":", to_text(parts->port)),
                              escape_request_target(parts->path));
  if (!transfer.set_url(target)) return not_sent("address refused by the HTTP client");
  CURL* easy = transfer.handle();
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, FETCH_AGENT);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  if (!parts->user.empty() || !parts->password.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, parts->user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, parts->password.c_str());
  }
  const std::chrono::milliseconds time_limit =
      request.time_limit.value_or(transfer_limits().transfer_timeout);
  // libcurl reads zero as no time-out, so a limit of 0 ms or less is raised to 1 ms.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max<long long>(time_limit.count(), 1)));
  transfer.add_header("Accept: */*");
  return transfer.perform();
}

std::string fetch_url(std::string_view url) {
  // Status and error are dropped, so a 404 page's body comes back like any other.
  return net::fetch({.url = std::string(url)}).body;
}

std::string fetch_url(std::string_view url, std::chrono::milliseconds time_limit) {
  return net::fetch({.url = std::string(url), .time_limit = time_limit}).body;
}

}  // namespace vexlune
