#include "net/web_request.h"

#include <algorithm>

#include "net/cookies.h"
#include "net/response_headers.h"
#include "net/transfer.h"
#include "net/url.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"

namespace vexlune {
namespace {

constexpr std::string_view DEFAULT_AGENT =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 7Qel; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

bool is_https(std::string_view url) {
  return to_lower(url.substr(0, 5)) == "https";
}

// The caller's own agent when its headers carry one, else ours.
std::string request_agent(std::string_view headers) {
  if (find(headers, "User-Agent:", 1, true) == -1) return std::string(DEFAULT_AGENT);
  std::string agent = trim(text_between(headers, "User-Agent:", "\r\n"));
  if (agent.empty()) agent = header_value(headers);
  // The agent is one header value; a line break in it must not start another header.
  return agent.substr(0, agent.find_first_of("\r\n"));
}

// Adds the headers every request carries unless the caller gave its own.
void complete_headers(std::string& headers, std::string_view url, std::string_view cookies) {
  if (find(headers, "Referer:") == -1)
    headers = headers.empty() ? concat("Referer: ", url) : concat(headers, "\r\nReferer: ", url);
  if (find(headers, "Accept:") == -1) headers += "\r\nAccept: */*";
  if (find(headers, "Accept-Language:") == -1) headers += "\r\nAccept-Language: zh-cn";
  if (find(headers, "Content-Type:") == -1)
    headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (!cookies.empty()) headers += concat("\r\nCookie: ", cookies);
}

}  // namespace

net::Reply net::send(const WebRequest& request) {
  const std::string_view url = request.url;
  bool secure = is_https(url);
  std::string host = url_host(url);
  int port = url_port(url);
  if (port == 0) port = secure ? 443 : 80;  // no usable number: the scheme's default port
  if (host.empty() || port < 0 || port > 65535) return {.error = "no usable host or port"};
  std::string path = url_path(url);
  path = escape_request_target(path.substr(0, path.find('#')));

  Transfer transfer;
  if (!transfer.ok()) return {.error = "HTTP client unavailable"};
  std::string address = concat(secure ? "https://" : "http://", host,
                               port == (secure ? 443 : 80) ? "" : concat(":", to_text(port)), path);
  if (!transfer.set_url(address)) return {.error = "address refused by the HTTP client"};
  CURL* easy = transfer.handle();
  std::string headers = request.extra_headers;
  std::string agent = request_agent(headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  if (request.time_limit) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<long long>(request.time_limit->count(), 1)));
  }
  // The proxy is one for http only; https requests still go direct.
  std::string proxy_address = concat("http://", request.proxy);
  if (!request.proxy.empty() && !secure)
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy_address.c_str());

  complete_headers(headers, url, request.cookies);
  // Lines end at every CR LF, byte by byte, as a server will read them.
  for (std::string_view rest = headers; !rest.empty();) {
    std::size_t end = rest.find("\r\n");
    transfer.add_header(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  // Only the header text above goes out: no Accept line of libcurl's own.
  transfer.add_header("Accept:");

  if (request.method == Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  Reply reply = transfer.perform();
  reply.sent_headers = std::move(headers);
  read_response_headers(reply.header_block, reply.new_cookies, reply.redirect_target);
  reply.cookies = request.cookies;
  merge_cookies(reply.cookies, reply.new_cookies);
  return reply;
}

std::string web_request(std::string_view url, int method, std::string_view post_text,
                        std::string* cookies, std::string* new_cookies, std::string* extra_headers,
                        std::string* redirect_target, bool no_redirect, std::string* post_bytes,
                        std::string_view proxy, std::string* raw_headers) {
  const bool post = method == 1;
  net::WebRequest request{
      .url = std::string(url),
      .method = post ? net::Method::Post : net::Method::Get,
      .cookies = cookies ? *cookies : std::string(),
      .extra_headers = extra_headers ? *extra_headers : std::string(),
      .follow_redirects = !no_redirect,
      .proxy = std::string(proxy),
  };
  if (post) request.body = post_bytes && !post_bytes->empty() ? *post_bytes : to_bytes(post_text);
  net::Reply reply = net::send(request);
  // Sent headers always hold at least the Referer line: empty ones mean nothing was sent, and
  // then no parameter changes.
  if (reply.sent_headers.empty()) return {};
  const auto set = [](std::string* out, std::string& value) {
    if (out) *out = std::move(value);
  };
  set(cookies, reply.cookies);
  set(new_cookies, reply.new_cookies);
  set(extra_headers, reply.sent_headers);
  set(redirect_target, reply.redirect_target);
  if (post && post_bytes && post_bytes->empty()) *post_bytes = request.body;
  set(raw_headers, reply.header_block);
  return std::move(reply.body);
}

std::string web_request_text(std::string_view url, int method, std::string_view post_text,
                             std::string* cookies, std::string* new_cookies,
                             std::string* extra_headers, std::string* redirect_target,
                             bool no_redirect, std::string* post_bytes, std::string_view proxy,
                             std::string* raw_headers) {
  return utf8_reply_to_gbk(web_request(url, method, post_text, cookies, new_cookies, extra_headers,
                                       redirect_target, no_redirect, post_bytes, proxy,
                                       raw_headers));
}

}  // namespace vexlune
