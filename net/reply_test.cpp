// The value-based calls under fetch_url and web_request: what their replies say.

#include <functional>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "net/fetch.h"
#include "net/stop.h"
#include "net/test_support.h"
#include "net/web_request.h"
#include "testing/loopback_server.h"

namespace vexlune {
namespace {

using testing::LoopbackServer;
using testing::Request;
using testing::Response;

// Each row runs a call, then checks status, body and error, and the exact standard-error line or
// its absence.
TEST(Reply, StatusBodyAndErrorOfEachOutcomeWithTheSameErrorOnStandardError) {
  LoopbackServer server([](const Request& r) {
    if (r.target == "/gone") return Response{.status = 404, .body = "no such page"};
    if (r.target == "/moved")
      return Response{.status = 302, .headers = {{"Location", "/page"}}, .body = "moved"};
    return Response{.body = "page"};
  });
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  using Call = std::function<net::Reply(const std::string& url)>;
  const Call fetch = [](const std::string& url) { return net::fetch({.url = url}); };
  const Call get = [](const std::string& url) { return net::send({.url = url}); };
  const Call post_unfollowed = [](const std::string& url) {
    return net::send(
        {.url = url, .method = net::Method::Post, .body = "x=1", .follow_redirects = false});
  };
  // ANY is compared by value as a sentinel, and it asks only that the error be non-empty, because
  // libcurl words that text itself.
  const std::string ANY = "(the HTTP client's own words)";
  struct Case {
    const char* what;
    // The reference points at the named callers above, which outlive the table.
    const Call& call;
    std::string url;
    long status;
    std::string body;
    std::string error;  // ANY: some text
    // URLs that are refused before a transfer starts, such as "no scheme" and "no host", set an
    // error but write nothing.
    bool reported;      // the error on standard error, after "vexlune: URL: "
  } cases[] = {
      {"fetch: a page", fetch, server.url() + "/page", 200, "page", "", false},
      {"fetch: a redirect followed", fetch, server.url() + "/moved", 200, "page", "", false},
      {"fetch: an error page", fetch, server.url() + "/gone", 404, "no such page",
       "HTTP status 404", true},
      {"fetch: a refused connection", fetch, refused, 0, "", ANY, true},
      {"fetch: no scheme", fetch, "127.0.0.1/page", 0, "", "not an http or https address", false},
      {"send: a page", get, server.url() + "/page", 200, "page", "", false},
      {"send: an error page", post_unfollowed, server.url() + "/gone", 404, "no such page",
       "HTTP status 404", true},
      {"send: a redirect not followed", post_unfollowed, server.url() + "/moved", 302, "moved", "",
       false},
      {"send: a refused connection", get, refused, 0, "", ANY, true},
      {"send: no host", get, "http://", 0, "", "no usable host or port", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    const net::Reply reply = c.call(c.url);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    if (c.error == ANY) {
      EXPECT_FALSE(reply.error.empty());
    } else {
      EXPECT_EQ(reply.error, c.error);
    }
    // The reported URL equals c.url here because none of the reported rows redirects.
    EXPECT_EQ(said, c.reported ? "vexlune: " + c.url + ": " + reply.error + "\n" : "");
  }
}

TEST(Reply, WebReplyCarriesTheHeadersSentAndTheCookiesOfTheExchange) {
  LoopbackServer server([](const Request&) {
    return Response{.headers = {{"Set-Cookie", "b=2; path=/"}, {"Location", "/next"}},
                    .body = "ok"};
  });
  const std::string url = server.url() + "/board";
  const net::Reply reply = net::send({.url = url,
                                      .method = net::Method::Post,
                                      .body = "gn=pb",
                                      .cookies = "a=1",
                                      .extra_headers = "X-A: 1"});
  // Extra headers go first, then Referer, Accept, Accept-Language, Content-Type and Cookie.
  // sent_headers joins them with CR LF and has no trailing break.
  const std::string sent = "X-A: 1\r\nReferer: " + url +
                           "\r\nAccept: */*\r\nAccept-Language: zh-cn"
                           "\r\nContent-Type: application/x-www-form-urlencoded\r\nCookie: a=1";
  EXPECT_EQ(reply.sent_headers, sent);
  ASSERT_EQ(server.requests().size(), 1u);
  const Request got = server.requests()[0];
  // Being found between CR LF pairs in the raw request shows that these exact lines were sent in
  // this order.
  EXPECT_NE(got.raw.find("\r\n" + sent + "\r\n"), std::string::npos) << got.raw;
  EXPECT_EQ(got.body, "gn=pb");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.new_cookies, "b=2");
  // The new cookie is placed ahead of the request's jar: "b=2" then "a=1".
  EXPECT_EQ(reply.cookies, "b=2; a=1");
  EXPECT_EQ(reply.redirect_target, "/next");
  EXPECT_TRUE(reply.header_block.starts_with("HTTP/1.1 200 OK\r\n")) << reply.header_block;
}

TEST(Reply, TimeLimitAndStopEachEndARequestWithTheirOwnError) {
  LoopbackServer server(
      [](const Request&) { return Response{.body = "late", .stall = std::chrono::minutes(5)}; });
  // The stall rule alone would end this after 30 s, in other words.
  const net::Reply timed_out =
      net::send({.url = server.url() + "/slow", .time_limit = std::chrono::milliseconds(300)});
  EXPECT_EQ(timed_out.status, 0);
  // The 300 ms limit ends the call before any response arrives, so the status stays 0 and
  // libcurl's message mentions the time-out.
  EXPECT_NE(timed_out.error.find("timed out"), std::string::npos) << timed_out.error;

  std::stop_source stop;
  // The stop is requested before the fetch starts, so nothing is sent, and the error "stopped" is
  // kept off standard error.
  stop.request_stop();
  StopScope scope(stop.get_token());
  ::testing::internal::CaptureStderr();
  const net::Reply stopped = net::fetch({.url = server.url() + "/slow"});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // asked for: no failure to explain
  EXPECT_EQ(stopped.error, "stopped");
  EXPECT_EQ(server.requests().size(), 1u);  // the timed-out one only
}

}  // namespace
}  // namespace vexlune
