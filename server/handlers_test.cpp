// Handlers and their helpers without a socket.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "server/board_handler.h"
#include "server/publish_limit.h"
#include "server/routes.h"
#include "server/search_page.h"
#include "server/sessions.h"
#include "testing/server_process.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/unescape.h"
#include "wire/board.h"

namespace vexlune::server {
namespace {

TEST(ClientAddress, ForwardedForCountsOnlyFromATrustedProxy) {
  const std::set<std::string> trusted = {"10.0.0.1"};
  struct Case {
    std::string peer, forwarded, expected;
  } cases[] = {
      {"203.0.113.5", "", "203.0.113.5"},
      {"203.0.113.5", "1.2.3.4", "203.0.113.5"},  // anyone can write the header
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", "1.2.3.4", "1.2.3.4"},
      {"10.0.0.1", "6.6.6.6, 1.2.3.4", "1.2.3.4"},  // the proxy appends the address it saw
      {"10.0.0.1", " , ", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    HttpRequest r;
    r.peer_address = c.peer;
    r.forwarded_for = c.forwarded;
    EXPECT_EQ(client_address(r, trusted), c.expected) << c.peer << " " << c.forwarded;
  }
}

// IPv6 clients are keyed by their first four groups, so "::9" and a full address in 2001:db8:1:2
// share a key while 2001:db8:1:3 gets its own; an IPv4-mapped address becomes plain IPv4, and text
// that does not parse comes back unchanged.
TEST(ClientKey, AnIPv6ClientIsItsSlash64) {
  struct Case {
    std::string address, key;
  } cases[] = {
      {"203.0.113.5", "203.0.113.5"},           {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::9", "2001:db8:1:2::/64"}, {"2001:db8:1:3::9", "2001:db8:1:3::/64"},
      {"::ffff:10.1.2.3", "10.1.2.3"},          {"not an address", "not an address"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(client_key(c.address), c.key) << c.address;
}

// One case bounds the table by count, the other by bytes; 5000 names of 246 'n's plus up to four
// digits exceed both, so the first session must be gone and the total must stay within max_bytes.
TEST(Sessions, AFloodForgetsTheOldestAndStaysWithinItsBounds) {
  struct Case {
    std::size_t max_sessions, max_bytes;
  } cases[] = {{100, 1024 * 1024}, {100'000, 16 * 1024}};
  for (const Case& c : cases) {
    Sessions sessions(c.max_sessions, c.max_bytes);
    const std::string first = sessions.start("名字first");
    std::vector<std::string> flood;
    for (int k = 0; k < 5000; ++k)
      flood.push_back(sessions.start(std::string(246, 'n') + std::to_string(k)));
    EXPECT_FALSE(sessions.nickname(first));
    EXPECT_LE(sessions.bytes(), c.max_bytes);
    // What is kept is the newest run of sessions.
    std::size_t kept = 0;
    // Counts the newest sessions still known; every older one must then be forgotten, so the run
    // of survivors has no gaps.
    while (kept < flood.size() && sessions.nickname(flood[flood.size() - 1 - kept]))
      ++kept;
    EXPECT_GT(kept, 10u);
    EXPECT_LE(kept, c.max_sessions);
    for (std::size_t k = 0; k + kept < flood.size(); ++k)
      ASSERT_FALSE(sessions.nickname(flood[k])) << k;
  }
}

// Two publishes per address in a minute: "a" passes at 0 s and 1 s, is refused at 2 s while "b"
// keeps its own count, and passes again at 60 s; a limit of 0 allows everything.
TEST(PublishLimit, CountsPerAddressOverAMinute) {
  using namespace std::chrono_literals;
  PublishLimit limit(2);
  const auto t0 = PublishLimit::Clock::now();
  EXPECT_TRUE(limit.allow("a", t0));
  EXPECT_TRUE(limit.allow("a", t0 + 1s));
  EXPECT_FALSE(limit.allow("a", t0 + 2s));
  EXPECT_TRUE(limit.allow("b", t0 + 2s));
  EXPECT_FALSE(limit.allow("a", t0 + 59s));  // refusals are not counted, but the minute is not over
  EXPECT_TRUE(limit.allow("a", t0 + 60s));
  PublishLimit off(0);
  for (int k = 0; k < 100; ++k)
    EXPECT_TRUE(off.allow("a", t0));
}

// A flood from more clients than the table holds forgets the quietest, never the counts of the
// clients publishing now.
TEST(PublishLimit, AFloodFromManyClientsKeepsTheBusiestCounted) {
  using namespace std::chrono_literals;
  // busy is added first but stamped at 30 s, later than every flood entry at t0 plus k
  // microseconds; the refusal at 31 s shows its count survived the flood although it was the first
  // entry.
  PublishLimit limit(1);
  const auto t0 = PublishLimit::Clock::now();
  ASSERT_TRUE(limit.allow("busy", t0 + 30s));
  for (std::size_t k = 0; k < MAX_TRACKED_ADDRESSES; ++k)
    limit.allow("c" + std::to_string(k), t0 + std::chrono::microseconds(k));
  EXPECT_FALSE(limit.allow("busy", t0 + 31s));
}

// A leading "site:" term gives the host, lowercased as YunPan.cn to yunpan.cn, and the rest is the
// keyword; a first that is below 1 or not a number becomes 1.
TEST(SearchQuery, ReadsTheFilterTheKeywordAndTheFirstResult) {
  struct Case {
    std::string query, host, keyword;
    std::int64_t first;
  } cases[] = {
      {"q=site%3apan.baidu.com+%E6%98%9F&first=0", "pan.baidu.com", "星", 1},
      {"q=site%3AYunPan.cn+a%20b&first=11", "yunpan.cn", "a b", 11},
      {"q=%E6%98%9F&first=-9", "", "星", 1},
      {"q=site%3Ax.com+&first=x", "x.com", "", 1},
      {"first=21", "", "", 21},
  };
  for (const Case& c : cases) {
    const SearchQuery q = parse_search_query(c.query);
    EXPECT_EQ(q.host, c.host) << c.query;
    EXPECT_EQ(q.keyword, c.keyword) << c.query;
    EXPECT_EQ(q.first, c.first) << c.query;
  }
}

// Decoded paths that could leave the folder give an empty result: "..", even when encoded, a
// segment such as .git, empty segments, backslashes, NUL bytes and paths not starting with '/'.
TEST(StaticPaths, StayBelowTheFolder) {
  struct Case {
    std::string path, expected;
  } cases[] = {
      {"/baiduyun/yun1.txt", "/baiduyun/yun1.txt"},
      {"/posters/%31.jpg", "/posters/1.jpg"},
      {"/../etc/passwd", ""},
      {"/%2E%2E/vexlune.db", ""},
      {"/a/.git/config", ""},
      {"/a//b", ""},
      {"/a\\..\\b", ""},
      {"/a%00b", ""},
      {"relative", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safe_file_path(c.path), c.expected) << c.path;
  EXPECT_TRUE(is_catalog_file_path("/360yunpan/100.txt"));
  EXPECT_FALSE(is_catalog_file_path("/360yunpan/0.txt"));
  EXPECT_FALSE(is_catalog_file_path("/360yunpan/07.txt"));
  EXPECT_FALSE(is_catalog_file_path("/baiduyun/101.txt"));
}

// With every descriptor taken, a file that is there is neither missing nor empty: the client is
// told to come back.
TEST(StaticFiles, OutOfDescriptorsIsBusyNotMissing) {
  testing::TempDir dir;
  testing::write_small_site(dir.str());
  testing::write_file(dir.path() / "www/index.html", "<html></html>");
  Site site(SitePaths{dir.path()}, {});
  const auto get = [&](const std::string& path) {
    HttpRequest r;
    r.method = "GET";
    r.path = path;
    return site.handle(r);
  };
  // Proves the catalog file is served before descriptors run out, so a later failure cannot be a
  // missing file.
  ASSERT_EQ(get("/baiduyun/yun1.txt").status, 200);

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  // A soft limit of 256 lets the dup loop below take every free descriptor quickly.
  low.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(0)) >= 0;)
    taken.push_back(fd);
  // Both requests are made with no descriptor free, and descriptors and the limit are restored
  // before any assertion, so a failing ASSERT cannot leave the process starved.
  const HttpResponse catalog = get("/baiduyun/yun1.txt");
  const HttpResponse index = get("/");
  for (int fd : taken)
    ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &before);

  // Each refusal is a 503 with no file and Retry-After as its only header; the last GET shows the
  // site serves again once descriptors are back.
  for (const HttpResponse* r : {&catalog, &index}) {
    EXPECT_EQ(r->status, 503);
    EXPECT_FALSE(r->file);
    ASSERT_EQ(r->headers.size(), 1u);
    EXPECT_EQ(r->headers[0].first, "Retry-After");
  }
  EXPECT_EQ(get("/").status, 200);
}

// An index whose searches wait until the test lets them go, and then honour their deadline.
class HeldIndex final : public SearchIndex {
 public:
  void replace_source(std::string_view, const std::vector<IndexedLink>&) override {}
  void add(std::string_view, const IndexedLink&) override {}
  void remove_source(std::string_view) override {}
  std::vector<std::string> sources() override { return {}; }
  // Counts the start and wakes wait_started, then blocks until release; the deadline is checked
  // only after release, so a search held past it throws SearchTimeout, otherwise one hit echoing
  // the keyword is returned.
  SearchHits search(std::string_view keyword, std::string_view, std::int64_t, int,
                    std::chrono::steady_clock::time_point deadline) override {
    std::unique_lock lock(mutex_);
    ++started_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    if (std::chrono::steady_clock::now() >= deadline) throw SearchTimeout();
    return {1, {{std::string(keyword), "http://pan.baidu.com/s/1"}}};
  }
  // Lets the test wait until n searches are inside search, so a later request is known to find the
  // search thread busy.
  void wait_started(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= n; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool released_ = false;
};

// What a search answers, once its thread has made the page.
std::future<HttpResponse> answer_of(HttpResponse r) {
  // The promise is shared so that the callback handed to later can outlive this function; a
  // response without later is already the answer.
  auto promise = std::make_shared<std::promise<HttpResponse>>();
  auto future = promise->get_future();
  if (r.later) {
    r.later([promise](HttpResponse page) { promise->set_value(std::move(page)); });
  } else {
    promise->set_value(std::move(r));
  }
  return future;
}

// A search never holds the thread that asked for it; beyond the threads and the queue it is
// refused at once, and one that waited past its budget is answered 503, not searched.
TEST(SearchPage, SearchesRunApartWithinTheirThreadsQueueAndBudget) {
  auto held = std::make_unique<HeldIndex>();
  HeldIndex& index = *held;
  std::vector<std::unique_ptr<SearchIndex>> readers;
  readers.push_back(std::move(held));
  // Going by what the test expects, these options allow one running search, one waiting search and
  // a budget of 50 ms.
  Searches searches(std::move(readers), {1, 1, std::chrono::milliseconds(50)});
  SearchPage page(searches);
  const auto ask = [&](const std::string& query) {
    HttpRequest r;
    r.method = "GET";
    r.path = "/search";
    r.query = query;
    return page.handle(r);
  };
  HttpResponse running = ask("q=%E6%98%9F");  // returns while its search is held
  ASSERT_TRUE(running.later);
  // The first search must hold the only thread before the second is asked, or the second could run
  // instead of waiting.
  index.wait_started(1);
  HttpResponse waiting = ask("q=a");
  ASSERT_TRUE(waiting.later);
  // With the thread and the queue both taken, the third is answered at once with a 503 and
  // Retry-After rather than a callback.
  const HttpResponse refused = ask("q=b");
  EXPECT_EQ(refused.status, 503);
  EXPECT_FALSE(refused.later);
  ASSERT_FALSE(refused.headers.empty());
  EXPECT_EQ(refused.headers[0].first, "Retry-After");

  // answer_of attaches the callbacks now; get then blocks until each search thread has made its
  // page.
  auto first = answer_of(std::move(running));
  auto second = answer_of(std::move(waiting));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the budget of both
  index.release();
  EXPECT_EQ(first.get().status, 503);   // its store gave up at the deadline
  EXPECT_EQ(second.get().status, 503);  // never searched: it waited out its budget
}

// Each query puts a NUL, another control byte or DEL into the keyword or the site host; HeldIndex
// would block any search, so a prompt 400 without later shows the check comes first, and the body
// must not echo the NUL.
TEST(SearchPage, AKeywordWithAControlCharacterIsRefusedNotSearched) {
  std::vector<std::unique_ptr<SearchIndex>> readers;
  readers.push_back(std::make_unique<HeldIndex>());  // would hold any search that reached it
  Searches searches(std::move(readers), {});
  SearchPage page(searches);
  for (const std::string query :
       {"q=a%00b", "q=%00", "q=site%3Apan.baidu.com+%01", "q=site%3Ax%00y+a", "q=%7F"}) {
    HttpRequest r;
    r.method = "GET";
    r.query = query;
    const HttpResponse response = page.handle(r);
    EXPECT_EQ(response.status, 400) << query;
    EXPECT_FALSE(response.later) << query;
    EXPECT_EQ(response.body.find('\0'), std::string::npos);
  }
}

// The board on an in-memory database, its replies read back with the program's decoding.
class BoardReplies : public ::testing::Test {
 protected:
  // ":memory:" gives every test a fresh board, and the handler's clock always returns one
  // timestamp.
  BoardReplies()
      : board_(open_sqlite_board_service(":memory:", true)),
        handler_(board_, {0, {}, [] { return std::string("2026-12-12 16:05:09"); }}) {}

  HttpResponse post(const std::string& body, const std::string& cookie = "") {
    HttpRequest r;
    r.method = "POST";
    r.path = "/liuyan/post.php";
    r.body = body;
    r.cookie_header = cookie;
    r.peer_address = "127.0.0.1";
    return handler_.handle(r);
  }
  // Sets a nickname and cuts the first header at its first ';', leaving the name=value pair that a
  // Cookie header sends back.
  std::string session() {
    const HttpResponse r = post("gn=setnn&nickname=%E5%90%8D%E5%AD%97x");
    const std::string& set = r.headers.at(0).second;
    return set.substr(0, set.find(';'));
  }

  Board board_;
  BoardHandler handler_;
};

// The cases show 群k stored under id k+1 and 群14 under 14, since id 13 is not reused; lastid 9 thus
// takes ids 10, 11, 12 and 14, and -5 reads like 1.
TEST_F(BoardReplies, ListsTheTenSmallestIdsAboveLastIdNewestFirst) {
  for (int k = 1; k <= 12; ++k) {
    board_.publish({0, "t", "名字n", "群" + std::to_string(k), "a", "i", "127.0.0.1"});
  }
  EXPECT_TRUE(board_.remove(13));  // 群12, the newest: its id is never given again
  board_.publish({0, "t", "名字n", "群14", "a", "i", "127.0.0.1"});
  struct Case {
    int last_id;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"群10", "群9", "群8", "群7", "群6", "群5", "群4", "群3", "群2", "群1"}},
      {9, {"群14", "群11", "群10", "群9"}},
      {12, {"群14"}},
      {14, {}},
      {-5, {"群10", "群9", "群8", "群7", "群6", "群5", "群4", "群3", "群2", "群1"}},
  };
  for (const Case& c : cases) {
    // The reply is read as a client would, in GBK: each item lies between "<h2" and "<\/p>", its
    // group name follows 群名字： up to <br/>, and it is unescaped twice, once as the item and once as
    // the name.
    const std::string reply =
        utf8_to_gbk(post("gn=listnew&lastid=" + std::to_string(c.last_id)).body);
    std::vector<std::string> pieces;
    all_texts_between(reply, "<h2", "<\\/p>", pieces);
    std::vector<std::string> names;
    for (const std::string& p : pieces)
      names.push_back(gbk_to_utf8(
          unescape_text(text_between(unescape_text(p), utf8_to_gbk("群名字："), "<br/>"))));
    EXPECT_EQ(names, c.names) << c.last_id;
    // An empty list carries the board's escaped error text; any other reply has 14, the newest id,
    // right after "[1,[".
    if (c.names.empty()) {
      EXPECT_NE(reply.find("\\u9519\\u8bef\\u63d0\\u793a"), std::string::npos);
    } else {
      EXPECT_EQ(text_between(reply, "[1,[", ","), "14") << c.last_id;
    }
  }
}

TEST_F(BoardReplies, NicknamesAreLimitedPerClientApartFromPublishing) {
  // Going by the outcomes below, this handler allows one publish and two nicknames a minute for
  // each client key.
  BoardHandler limited(board_, {1, {}, [] { return std::string("t"); }, 2});
  const auto ask = [&](const std::string& address, const std::string& body,
                       const std::string& cookie = "") {
    HttpRequest r;
    r.method = "POST";
    r.body = body;
    r.cookie_header = cookie;
    r.peer_address = address;
    return limited.handle(r);
  };
  const auto accepted = [](const HttpResponse& r) {
    return r.body.find("[1") != std::string::npos;
  };
  const std::string nick = "gn=setnn&nickname=%E5%90%8D%E5%AD%97AB";
  const HttpResponse first = ask("2001:db8::1", nick);
  ASSERT_TRUE(accepted(first));
  EXPECT_TRUE(accepted(ask("2001:db8::2", nick)));
  const HttpResponse third = ask("2001:db8::3", nick);  // the same /64: its third a minute
  EXPECT_FALSE(accepted(third));
  EXPECT_NE(gbk_to_utf8(unescape_text(text_between(third.body, "0\",\"", "\""))).find("太频繁"),
            std::string::npos);
  // 2001:db8:0:1::3 lies in another /64, so it has its own count and is accepted.
  EXPECT_TRUE(accepted(ask("2001:db8:0:1::3", nick)));

  const std::string cookie =
      first.headers.at(0).second.substr(0, first.headers[0].second.find(';'));
  const std::string publish =
      "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9AAB%0A%E5%9C%B0%E5%9D%80%EF%BC%9A"
      "http%3A%2F%2Fpan.baidu.com%2Fmbox%2Fhomepage%3Fshort%3Dq%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D"
      "%EF%BC%9Aintro%0A%0A";
  // The same session cookie is used from two addresses in one /64: the first publish is accepted,
  // the second is refused as that key's second, leaving one post.
  EXPECT_NE(ask("2001:db8::1", publish, cookie).body.find(published_reply()), std::string::npos);
  EXPECT_EQ(ask("2001:db8::7", publish, cookie).body.find(published_reply()), std::string::npos);
  EXPECT_EQ(board_.count(), 1);
}

// A nickname reply sets exactly one cookie; an empty nickname is refused with its message, a
// well-formed cookie that was never issued gets a nickname complaint, and only a real session lets
// the publish through.
TEST_F(BoardReplies, TheReplyToAnAcceptedNicknameSetsTheCookieThePublishNeeds) {
  const HttpResponse nick = post("gn=setnn&nickname=%E5%90%8D%E5%AD%97AB");
  EXPECT_NE(nick.body.find("[1"), std::string::npos);
  ASSERT_EQ(nick.headers.size(), 1u);
  EXPECT_EQ(nick.headers[0].first, "Set-Cookie");
  const std::string refused = post("gn=setnn&nickname=").body;
  EXPECT_EQ(refused.find("[1"), std::string::npos);
  EXPECT_EQ(gbk_to_utf8(unescape_text(text_between(refused, "0\",\"", "\""))), "昵称不能为空");
  const std::string forged =
      post("gn=pb&vord=x", "vexlune_nn=0123456789abcdef0123456789abcdef").body;
  EXPECT_NE(gbk_to_utf8(unescape_text(text_between(forged, "0\",\"", "\""))).find("昵称"),
            std::string::npos);
  const std::string ok =
      post(
          "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9AAB%0A%E5%9C%B0%E5%9D%80%EF%BC%9A"
          "http%3A%2F%2Fpan.baidu.com%2Fmbox%2Fhomepage%3Fshort%3Dq%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D"
          "%EF%BC%9Aintro%0A%0A",
          session())
          .body;
  EXPECT_NE(ok.find(published_reply()), std::string::npos);
  EXPECT_EQ(board_.count(), 1);
}

}  // namespace
}  // namespace vexlune::server
