/*
 * Runs fetch_url against a loopback server that records each request it receives. The tests check
 * the exact bytes of a request, the bodies that come back on success, redirect and error, and the
 * empty result for URLs that cannot be used. Some tests shrink the shared transfer limits for
 * their own scope, and others run the fetch inside a StopScope to show how a stop request ends it.
 * The last tests cover the single line written to standard error, the cut at the body bound and
 * fetches from several threads at once.
 */
#include "net/fetch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/stop.h"
#include "net/test_support.h"
#include "testing/loopback_server.h"

namespace vexlune {
namespace {

using testing::LoopbackServer;
using testing::Request;
using testing::Response;

// The 17-byte length keeps the embedded NUL, so the comparison shows that binary bytes pass
// through intact. The query goes out in the request line, and "#section" does not. The raw-request
// check pins HTTP/1.0 and the Host, User-Agent and Accept lines in that order, and the empty
// "Expect:" line adds no header.
TEST(FetchUrl, SendsAnHttp10GetWithItsAgentAndReturnsTheBody) {
  std::string file("GBK \xD6\xD0\0 and a NUL", 17);
  LoopbackServer server(testing::serve_files({{"/baiduyun/yun1.txt", file}}));
  EXPECT_EQ(fetch_url(server.url() + "/baiduyun/yun1.txt?v=1#section"), file);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(
      server.requests()[0].raw,
      "GET /baiduyun/yun1.txt?v=1 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
          "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
          "\r\nAccept: */*\r\n\r\n");
}

// FOLLOWLOCATION carries the 301 on to "/new". fetch_url ignores the status, so the 404 body is
// returned as it is.
TEST(FetchUrl, FollowsRedirectsAndReturnsErrorPages) {
  LoopbackServer server([](const Request& r) {
    if (r.target == "/old") return Response{.status = 301, .headers = {{"Location", "/new"}}};
    if (r.target == "/new") return Response{.body = "moved here"};
    return Response{.status = 404, .body = "no such file"};
  });
  EXPECT_EQ(fetch_url(server.url() + "/old"), "moved here");
  EXPECT_EQ(fetch_url(server.url() + "/gone"), "no such file");
}

// escape_request_target percent-encodes the space as %20 along with the high bytes. The user and
// password before the host become a Basic Authorization header.
TEST(FetchUrl, SendsCredentialsAndEscapesWhatCannotStandInARequestLine) {
  LoopbackServer server([](const Request&) { return Response{.body = "x"}; });
  std::string base = "127.0.0.1:" + std::to_string(server.port());
  fetch_url("http://me:pw@" + base + "/poster/\xD6\xD0 1.jpg");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/poster/%D6%D0%201.jpg");
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Basic bWU6cHc=");  // me:pw
}

// Empty input and a bare fragment fail as "no address". A URL without a scheme or with ftp fails
// the URL split. Port 99999 and a closed port never yield a response, so every case gives an empty
// body.
TEST(FetchUrl, UnusableUrlsAndRefusedConnectionsGiveNothing) {
  LoopbackServer server([](const Request&) { return Response{.body = "x"}; });
  std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  for (const std::string& url :
       std::vector<std::string>{"", "#only-fragment", "127.0.0.1/no-scheme", "ftp://127.0.0.1/",
                                "http://127.0.0.1:99999/", refused}) {
    EXPECT_EQ(fetch_url(url), "") << url;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(FetchUrl, ServerClosingMidBodyLeavesWhatWasRead) {
  const std::string body(50000, 'c');
  LoopbackServer server([&](const Request&) {
    Response response{.body = body};
    response.close_after = 30000;  // the head plus part of the body
    return response;
  });
  // The connection closes partway through the body, so the result must be a non-empty prefix of
  // it, shorter than the whole.
  std::string got = fetch_url(server.url() + "/cut");
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), body.size());
  EXPECT_EQ(got, body.substr(0, got.size()));
}

TEST(FetchUrl, StalledServerIsAbandonedAfterTheStallTimeOut) {
  // The 1 s stall bound comes from the scoped limits. The server waits 30 s, so the 10 s bound on
  // the check leaves room for slow machines.
  ScopedTransferLimits limits({.stall_timeout = std::chrono::seconds(1)});
  LoopbackServer server(
      [](const Request&) { return Response{.body = "late", .stall = std::chrono::seconds(30)}; });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch_url(server.url() + "/slow"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FetchUrl, TimeLimitEndsACallThatTheStallRuleWouldLetWait) {
  LoopbackServer server(
      [](const Request&) { return Response{.body = "late", .stall = std::chrono::seconds(30)}; });
  auto start = std::chrono::steady_clock::now();
  // A 300 ms time_limit becomes CURLOPT_TIMEOUT_MS for this call only and leaves the shared limits
  // alone.
  EXPECT_EQ(fetch_url(server.url() + "/slow", std::chrono::milliseconds(300)), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FetchUrl, StopRequestEndsAStalledTransfer) {
  LoopbackServer server(
      [](const Request&) { return Response{.body = "late", .stall = std::chrono::minutes(5)}; });
  std::stop_source stop;
  auto fetched = std::async(std::launch::async, [&] {
    StopScope scope(stop.get_token());
    return fetch_url(server.url() + "/slow");
  });
  // Waiting until the server has seen the request makes sure the stop arrives during the transfer,
  // not before it is sent.
  while (server.requests().empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The stop_callback in Transfer wakes curl_multi_poll, so the transfer ends without waiting out
  // POLL_MS or the stall.
  stop.request_stop();
  // A guard against hanging, not a speed target: the stall rule alone would wait 30 s.
  ASSERT_EQ(fetched.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(fetched.get(), "");
}

TEST(FetchUrl, StoppedThreadSendsNothing) {
  LoopbackServer server(testing::serve_files({{"/a", "a"}}));
  std::stop_source stop;
  // Transfer reads the thread's token when it is built. Because the stop was already requested,
  // run_until_done_or_stopped returns before connecting and nothing is sent.
  stop.request_stop();
  StopScope scope(stop.get_token());
  EXPECT_EQ(fetch_url(server.url() + "/a"), "");
  EXPECT_TRUE(server.requests().empty());
}

TEST(FetchUrl, FailedRequestSaysWhyOnceOnStandardError) {
  LoopbackServer server([](const Request& r) {
    return r.target == "/ok" ? Response{.body = "fine"} : Response{.status = 404, .body = "no"};
  });
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/x";
  struct Case {
    std::string url;
    std::string said;  // empty: nothing at all
  } cases[] = {
      {server.url() + "/ok", ""},
      {server.url() + "/gone", "vexlune: " + server.url() + "/gone: HTTP status 404\n"},
      {refused, "vexlune: " + refused + ": "},
  };
  // A success writes nothing, and a 404 writes one exact line. A refused connection writes the URL
  // prefix followed by libcurl's own text. Exactly one newline shows that each failure is reported
  // once.
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    fetch_url(c.url);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.said.empty()) {
      EXPECT_EQ(said, "") << c.url;
    } else {
      EXPECT_TRUE(said.starts_with(c.said)) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
}

TEST(FetchUrl, BodyBeyondTheLimitIsCutThere) {
  // The bound is 1 MiB and the body is 3 MiB of varying bytes, so a cut in the wrong place would
  // show in the comparison. on_body appends only the 1048576 bytes of room and then returns 0,
  // which ends the transfer.
  ScopedTransferLimits limits({.max_body_bytes = 1 << 20});
  std::string body(3 << 20, '\0');
  for (std::size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>(i * 7 + i / 4096);
  LoopbackServer server([&](const Request&) { return Response{.body = body}; });
  EXPECT_EQ(fetch_url(server.url() + "/huge"), body.substr(0, 1 << 20));
}

TEST(FetchUrl, ManyThreadsFetchAtOnce) {
  std::map<std::string, std::string> files;
  for (int i = 1; i <= 8; ++i)
    files["/yun" + std::to_string(i) + ".txt"] = std::string(20000 + i * 1000, char('a' + i));
  LoopbackServer server(testing::serve_files(files));
  std::atomic<int> right{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        // (t + round) % 8 + 1 spreads the threads over the eight files: thread 7 in round 2 gets
        // "/yun2.txt". Eight threads times five rounds makes the 40 expected matches.
        std::string path = "/yun" + std::to_string((t + round) % 8 + 1) + ".txt";
        if (fetch_url(server.url() + path) == files[path]) ++right;
      }
    });
  }
  for (auto& worker : workers)
    worker.join();
  EXPECT_EQ(right, 40);
}

}  // namespace
}  // namespace vexlune
