// The server spoken to from outside as an attacker would: raw requests, many connections from
// one address, slow readers and writers, floods. Limits are set low by options so that a few
// hundred connections show what thousands would.

#include <gtest/gtest.h>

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
  void start(std::vector<std::string> options = {"--publish-limit", "0", "--nickname-limit", "0"}) {
    testing::write_small_site(dir_.str());
    server_ = std::make_unique<ServerProcess>(dir_.str(), std::move(options));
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

}  // namespace
}  // namespace vexlune::server
