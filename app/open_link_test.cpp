/*
 * Runs a table of links through is_openable_link, covering each allowed scheme, missing or
 * malformed scheme parts, schemes outside the list, and spaces and control bytes anywhere in the
 * link.
 */
#include "app/open_link.h"

#include <gtest/gtest.h>

#include <string>

namespace vexlune {
namespace {

TEST(IsOpenableLink, OnlyWebAndDownloadLinksGoToTheSystem) {
  struct Case {
    std::string link;
    bool openable;
  };
  const Case cases[] = {
      {"http://pan.baidu.com/s/1abc", true},
      {"HTTPS://yunpan.cn/Q7x", true},
      {"https://example.com/a?b=c#d", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://\xb0\xd9\xb6\xc8.com/", true},  // GBK host bytes are the backend's to convert
      {"ftp://example.org/film.mkv", true},
      {"magnet:?xt=urn:btih:0123456789abcdef", true},
      {"ed2k://|file|film.mkv|1234|ABCD|/", true},
      {"thunder://QUFodHRwOi8vZXhhbXBsZQ==", true},
      {"", false},
      {"pan.baidu.com/s/1abc", false},  // no scheme
      {"http:example.com", false},
      {"http:/missing-slash", false},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"magnet:", false},
      {"httpx://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"smb://server/share", false},
      {" http://example.org", false},
      {"http://exa mple.com", false},  // the notice page and the catalogs agree on spaces
      {"magnet:?dn=a b", false},
      {"http://example.org/\nfile:///etc/passwd", false},
      {std::string("http://example.com/\0x", 21), false},
      {"http://example.com/\x7f", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_openable_link(c.link), c.openable) << c.link;
}

}  // namespace
}  // namespace vexlune
