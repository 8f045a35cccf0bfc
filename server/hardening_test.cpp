// The server spoken to from outside as an attacker would: raw requests, many connections from
// one address, slow readers and writers, floods. Limits are set low by options so that a few
// hundred connections show what thousands would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "testing/raw_connection.h"
#include "testing/server_process.h"

namespace vexlune::server {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;
using testing::ServerProcess;
using testing::TempDir;

std::string request(std::string_view method, std::string_view target, std::string_view extra = {}) {
  return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: x\r\n" +
         std::string(extra) + "\r\n";
}

class Hardening : public ::testing::Test {
 protected:
  void start(std::vector<std::string> options = {"--publish-limit", "0", "--nickname-limit", "0"},
             const std::vector<std::string>& launcher = {}) {
    server_.reset();
    if (!std::filesystem::exists(dir_.path() / "vexlune.db")) testing::write_small_site(dir_.str());
    server_ =
        std::make_unique<ServerProcess>(dir_.str(), std::move(options), "127.0.0.1:0", launcher);
    port_ = testing::port_of(server_->url());
  }
  // One request on a new connection that the server closes after it; the whole response.
  std::string ask(const std::string& bytes, const std::string& source = "127.0.0.1") {
    RawConnection c(port_, source);
    c.send(bytes);
    return c.read_until_closed();
  }

  TempDir dir_;
  std::unique_ptr<ServerProcess> server_;
  int port_ = 0;
};

TEST_F(Hardening, EachPathAnswersOnlyItsMethods) {
  start();
  struct Case {
    std::string method, target;
    int status;
  } cases[] = {
      {"GET", "/search?q=A", 200},      {"HEAD", "/search?q=A", 200},
      {"POST", "/search?q=A", 405},     {"DELETE", "/search?q=A", 405},
      {"GET", "/uyan.html", 200},       {"PUT", "/uyan.html", 405},
      {"OPTIONS", "/uyan.html", 405},   {"DELETE", "/baiduyun/yun1.txt", 405},
      {"GET", "/liuyan/post.php", 200},  // the board answers refusals in its own format
  };
  for (const Case& c : cases) {
    const std::string response =
        ask(request(c.method, c.target, "Content-Length: 0\r\nConnection: close\r\n"));
    EXPECT_EQ(RawConnection::status_of(response), c.status) << c.method << " " << c.target;
    if (c.status == 405) {
      EXPECT_NE(response.find("Allow: "), std::string::npos) << response;
    }
  }
}

// A proxy in front may frame a body by another header than the server does, and so pass a
// second request inside the first: such requests are refused and their connection closed.
TEST_F(Hardening, AmbiguousFramingIsRefusedAndTheConnectionClosed) {
  start();
  const std::string post = "POST /liuyan/post.php HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"two lengths", post + "Content-Length: 11\r\nContent-Length: 40\r\n\r\ngn=listnew&", 400},
      {"two equal lengths", post + "Content-Length: 11\r\nContent-Length: 11\r\n\r\ngn=listnew&",
       400},
      {"length and chunks",
       post +
           "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\nb\r\ngn=listnew&\r\n0\r\n\r\n",
       400},
      {"an unknown coding", post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400},
      {"two codings",
       post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"chunks alone", post + "Transfer-Encoding: chunked\r\n\r\nb\r\ngn=listnew&\r\n0\r\n\r\n",
       200},
      {"one length", post + "Content-Length: 11\r\n\r\ngn=listnew&", 200},
  };
  for (const Case& c : cases) {
    RawConnection connection(port_);
    connection.send(c.bytes);
    EXPECT_EQ(RawConnection::status_of(connection.read_response()), c.status) << c.what;
    if (c.status == 400) {
      EXPECT_TRUE(connection.closed_within(10s)) << c.what;
    }
  }
}

// A body announced over the limit is refused before it is read, in the page's own words, and
// the connection closes rather than read the rest as the next request.
TEST_F(Hardening, AnOversizedBodyIsRefusedBeforeItIsRead) {
  start();
  struct Case {
    std::string path;
    int status;
    std::string words;
  } cases[] = {
      {"/liuyan/post.php", 200, "\\u592a\\u957f"},  // "太长" as the board escapes it
      {"/uyan.html", 413, "太长"},
  };
  for (const Case& c : cases) {
    RawConnection connection(port_);
    connection.send("POST " + c.path +
                    " HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\ngn=pb&vord=");
    const std::string response = connection.read_response();
    EXPECT_EQ(RawConnection::status_of(response), c.status) << c.path << "\n" << response;
    EXPECT_NE(response.find(c.words), std::string::npos) << response;
    EXPECT_TRUE(connection.closed_within(10s)) << c.path;
  }
}

// One address opens a few hundred connections: it keeps its share, the others are turned away
// at once, and everyone else is still served. A trusted proxy has no share to keep to.
TEST_F(Hardening, OneClientHoldsOnlyItsShareOfConnections) {
  struct Case {
    std::vector<std::string> options;
    int served;
  } cases[] = {
      {{"--client-connections", "20"}, 20},
      {{"--client-connections", "20", "--trusted-proxy", "127.0.0.2"}, 300},
  };
  for (const Case& c : cases) {
    start(c.options);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int k = 0; k < 300; ++k)
      held.push_back(std::make_unique<RawConnection>(port_, "127.0.0.2"));
    // Another client meanwhile.
    EXPECT_EQ(RawConnection::status_of(
                  ask(request("GET", "/baiduyun/yun1.txt", "Connection: close\r\n"))),
              200);
    int served = 0, refused = 0;
    for (auto& connection : held) {
      connection->send(request("GET", "/baiduyun/yun1.txt"));
      const int status = RawConnection::status_of(connection->read_response());
      if (status == 200) {
        ++served;
      } else {
        EXPECT_TRUE(status == 429 || status == 0) << status;  // 0: the refusal was a reset
        ++refused;
      }
    }
    EXPECT_EQ(served, c.served);
    EXPECT_EQ(served + refused, 300);
  }
}

// A head or a body trickled a byte at a time never resets a deadline the way it resets the
// idle timeout.
TEST_F(Hardening, TrickledRequestsAreCutAtTheirDeadline) {
  start({"--request-timeout", "1"});
  struct Case {
    const char* what;
    std::string opening;
    std::string trickle;
  } cases[] = {
      {"head", "GET /baiduyun/yun1.txt HTTP/1.1\r\n", "X-a: b\r\n"},
      {"body", "POST /uyan.html HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n", "t"},
  };
  for (const Case& c : cases) {
    RawConnection connection(port_);
    ASSERT_TRUE(connection.send(c.opening));
    bool cut = false;
    for (int k = 0; k < 100 && !cut; ++k) {  // 20 seconds at most, against 120 of idle timeout
      connection.send(c.trickle);
      cut = connection.closed_within(200ms);
    }
    EXPECT_TRUE(cut) << c.what;
  }
  // A client that keeps to the deadline is served as before.
  EXPECT_EQ(
      RawConnection::status_of(ask(request("GET", "/baiduyun/yun1.txt", "Connection: close\r\n"))),
      200);
}

// A reader that takes a large file a few bytes at a time is cut soon after the response's grace
// time, for taking it below the minimum rate, long before the whole file would be due at that
// rate (here 160 s): slow readers cannot pin the host's socket memory.
TEST_F(Hardening, ASlowReaderIsCutAtTheResponseDeadline) {
  testing::write_small_site(dir_.str());
  const auto big = dir_.path() / "www" / "big.jpg";
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 16 << 20), 0);  // 16 MB, far beyond what the sockets hold
    ::close(fd);
  }
  start({"--response-timeout", "1", "--min-send-rate", "100000"});
  RawConnection reader(port_, "127.0.0.1", 4096);
  reader.send(request("GET", "/big.jpg"));
  std::size_t received = 0;
  // 32 bytes every 5 ms: a few kilobytes a second.
  for (int k = 0; k < 4000 && !reader.closed(); ++k) {  // 20 seconds at most
    received += reader.read_some(32, 5ms).size();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(reader.closed());
  EXPECT_LT(received, std::size_t{16} << 20);
}

// Every malformed request is a line on stderr; a client sending thousands may not write as
// many lines.
TEST_F(Hardening, MalformedRequestsCannotGrowTheLogWithoutBound) {
  testing::write_small_site(dir_.str());
  TempDir logs;
  const auto log = logs.path() / "stderr";
  {
    ServerProcess server(dir_.str(), {}, "127.0.0.1:0", {}, log.string());
    const int port = testing::port_of(server.url());
    const std::string malformed[] = {"GARBAGE\r\n\r\n", "GET /x HTTP/9.9\r\n\r\n",
                                     "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: zz\r\n\r\n"};
    for (int k = 0; k < 300; ++k) {
      RawConnection connection(port);
      connection.send(malformed[k % 3]);
      connection.read_until_closed(2s);
    }
  }
  const std::string text = testing::read_file(log);
  const auto lines = std::count(text.begin(), text.end(), '\n');
  EXPECT_GT(lines, 0);
  EXPECT_LE(lines, 40) << text;
}

// Out of descriptors, connections beyond what is left are turned away at once with 503, and
// those already open are still served.
TEST_F(Hardening, OutOfDescriptorsNewConnectionsAreTurnedAwayOpenOnesServed) {
  start({"--client-connections", "0"}, {"prlimit", "--nofile=160:160"});
  std::vector<std::unique_ptr<RawConnection>> open, refused;
  for (int k = 0; k < 150; ++k) {
    auto connection = std::make_unique<RawConnection>(port_);
    connection->send(request("GET", "/baiduyun/yun1.txt"));
    const int status = RawConnection::status_of(connection->read_response());
    if (status == 200) {
      open.push_back(std::move(connection));
    } else {
      EXPECT_TRUE(status == 503 || status == 0) << status;
      refused.push_back(std::move(connection));
    }
  }
  EXPECT_GT(open.size(), 50u);
  EXPECT_FALSE(refused.empty());
  for (auto& connection : open) {
    connection->send(request("GET", "/"));
    EXPECT_EQ(RawConnection::status_of(connection->read_response()), 404);  // no index.html
  }
  open.clear();
  refused.clear();
  // The server sees the closes when it next looks at those connections: a new one is taken
  // once it has.
  int status = 0;
  for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(50ms);
    status = RawConnection::status_of(
        ask(request("GET", "/baiduyun/yun1.txt", "Connection: close\r\n")));
  }
  EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace vexlune::server
