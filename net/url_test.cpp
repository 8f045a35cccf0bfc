#include "net/url.h"

#include <gtest/gtest.h>

namespace vexlune {
namespace {

TEST(UrlParts, HostPortAndPath) {
  struct Case {
    std::string_view url;
    std::string host, host_with_port;
    int port;
    std::string path;
  };
  const Case cases[] = {
      {"http://www.a.com/x.txt", "www.a.com", "www.a.com", 80, "/x.txt"},
      {"HTTPS://Www.A.com/Dir/F?Q=1", "www.a.com", "www.a.com", 443, "/Dir/F?Q=1"},
      {"https://a.com:8443/p", "a.com", "a.com:8443", 8443, "/p"},
      {"http://a.com:81", "a.com", "a.com:81", 81, "/"},
      {"a.com/post.php?x=1", "a.com", "a.com", 80, "/post.php?x=1"},
      {"a.com:8080", "a.com", "a.com:8080", 8080, "/"},
      {"http://a.com", "a.com", "a.com", 80, "/"},
      // A host spelled like a piece of the scheme is still found behind it.
      {"http://t/x", "t", "t", 80, "/x"},
      {"https://s:444/y", "s", "s:444", 444, "/y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_host(c.url), c.host);
    EXPECT_EQ(url_host(c.url, true), c.host_with_port);
    EXPECT_EQ(url_port(c.url), c.port);
    EXPECT_EQ(url_path(c.url), c.path);
  }
}

TEST(UrlParts, HeaderValue) {
  EXPECT_EQ(header_value("Location:  /next  "), "/next");
  EXPECT_EQ(header_value("Location: http://a.com:81/x"), "http://a.com:81/x");
  EXPECT_EQ(header_value("Location:"), "");
  EXPECT_EQ(header_value("no colon here"), "");
}

TEST(SplitUrl, TakesAbsoluteUrlsApart) {
  struct Case {
    std::string_view url;
    bool secure;
    std::string host;
    int port;
    std::string path, user, password;
  };
  const Case cases[] = {
      {"http://h.com/a/b.txt?x=1", false, "h.com", 80, "/a/b.txt?x=1", "", ""},
      {"HTTPS://H.com", true, "H.com", 443, "/", "", ""},
      {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, "/", "", ""},
      {"http://h.com?q=1", false, "h.com", 80, "/?q=1", "", ""},
      {"http://me:s3cret@h.com:81/x", false, "h.com", 81, "/x", "me", "s3cret"},
      {"http://me@h.com/", false, "h.com", 80, "/", "me", ""},
      {"http://[::1]:8080/v6", false, "[::1]", 8080, "/v6", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto parts = split_url(c.url);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->secure, c.secure);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->user, c.user);
    EXPECT_EQ(parts->password, c.password);
  }
}

TEST(SplitUrl, RefusesWhatCannotBeSplit) {
  const std::string long_host = "http://" + std::string(257, 'h') + "/";
  const std::string long_path = "http://h.com/" + std::string(2048, 'p');
  const std::string long_user = "http://" + std::string(129, 'u') + "@h.com/";
  for (std::string_view url :
       {std::string_view("h.com/x"), std::string_view("ftp://h.com/"), std::string_view("http://"),
        std::string_view("http:///x"), std::string_view("http://h.com:0/"),
        std::string_view("http://h.com:65536/"), std::string_view("http://h.com:8o/"),
        std::string_view(long_host), std::string_view(long_path), std::string_view(long_user)}) {
    EXPECT_FALSE(split_url(url)) << url;
  }
  EXPECT_TRUE(split_url("http://h.com/" + std::string(2047, 'p')));
}

TEST(EscapeRequestTarget, EncodesOnlyWhatCannotStandInARequestLine) {
  EXPECT_EQ(escape_request_target("/a b/\xD6\xD0.jpg?k=\x01~%41|"), "/a%20b/%D6%D0.jpg?k=%01~%41|");
  EXPECT_EQ(escape_request_target("/plain/path?q=1&r=2"), "/plain/path?q=1&r=2");
}

}  // namespace
}  // namespace vexlune
