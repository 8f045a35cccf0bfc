// The board through the real server, spoken to as the program speaks to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "net/fetch.h"
#include "server/board_client.h"
#include "server/search_index.h"
#include "server/sqlite_db.h"
#include "testing/server_process.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/share_hosts.h"

namespace vexlune::server {
namespace {

using testing::BoardClient;
using testing::ClientEntry;
using testing::ServerProcess;
using testing::TempDir;

const std::string PREFIX(BAIDU_GROUP_PAGE_PREFIX);

// gbk turns the text into GBK, where "群" takes two bytes; substr(2) in the walk test depends on
// this to read k back.
std::string group_name(int k) {
  return gbk("群") + std::to_string(k);
}

class Board : public ::testing::Test {
 protected:
  // Zero limits by default so the tests can publish many entries in a row; a test may pass its own
  // flags instead.
  void start(std::vector<std::string> options = {"--publish-limit", "0", "--nickname-limit", "0"}) {
    testing::write_small_site(dir_.str());
    server_ = std::make_unique<ServerProcess>(dir_.str(), std::move(options));
  }
  BoardClient client() const { return BoardClient(server_->url()); }
  void publish_many(int count) {
    BoardClient c = client();
    for (int k = 1; k <= count; ++k) {
      ASSERT_TRUE(BoardClient::published(c.publish(group_name(k), PREFIX + std::to_string(k),
                                                   gbk("这个群分享很多电影") + std::to_string(k))))
          << k;
    }
  }
  // Every entry the program can reach: the first load, then its pages.
  std::vector<ClientEntry> reachable() {
    BoardClient c = client();
    const int total = c.first_load();
    std::vector<ClientEntry> all;
    if (total < 0) return all;
    for (const auto& page : c.all_pages(total))
      all.insert(all.end(), page.begin(), page.end());
    return all;
  }

  TempDir dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(Board, APublishedGroupAppearsOnTheNewestPage) {
  start();
  BoardClient c = client();
  // The empty board answers the first request with the error text, so no second request follows.
  EXPECT_EQ(c.first_load(), -1);  // empty: the error text at once
  std::string jar;
  const std::string nick = c.set_nickname(gbk("电影群"), jar);
  EXPECT_GE(find(nick, "[1"), 1);
  EXPECT_NE(jar.find("vexlune_nn="), std::string::npos);
  const std::string reply =
      c.publish_with(jar, gbk("电影群"), PREFIX + "vex1", gbk("每天更新高清电影，欢迎加入"));
  EXPECT_TRUE(BoardClient::published(reply)) << reply;

  c.requests = 0;
  const int total = c.first_load();
  // Ids start at 2, so the board's single entry has id 2, and first_load reports it.
  EXPECT_EQ(total, 2);  // numbered from 2
  EXPECT_EQ(c.requests, 2);
  // With total 2, total - 10 is negative, so the page is asked for from 1, the id just below the
  // first.
  const auto page = c.fill_page(total - 10 < 0 ? 1 : total - 10);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].group_name, gbk("电影群"));
  EXPECT_EQ(page[0].group_address, PREFIX + "vex1");
  EXPECT_EQ(page[0].group_intro, gbk("每天更新高清电影，欢迎加入"));
  EXPECT_EQ(page[0].post_time.size(), 19u) << page[0].post_time;  // "2026-12-12 16:05:09"
}

TEST_F(Board, TheWalkEndsAfterTwoRequestsAndThePagesReachEveryEntry) {
  // Sizes around the page of 10: none, one, exactly one page, one over, and several pages.
  for (const int size : {0, 1, 10, 11, 25}) {
    SCOPED_TRACE(size);
    // Each size gets a fresh directory and server, so ids restart at 2 and the newest id is size +
    // 1.
    server_.reset();
    TempDir dir;
    testing::write_small_site(dir.str());
    server_ = std::make_unique<ServerProcess>(dir.str());
    publish_many(size);

    BoardClient c = client();
    const int total = c.first_load();
    EXPECT_EQ(total, size == 0 ? -1 : size + 1);
    EXPECT_EQ(c.requests, size == 0 ? 1 : 2);
    if (size == 0) continue;
    std::multiset<std::string> seen;
    for (const auto& page : c.all_pages(total)) {
      EXPECT_LE(page.size(), 10u);
      // substr(2) drops the two GBK bytes of "群" and leaves the number, which must fall along the
      // page.
      for (std::size_t k = 1; k < page.size(); ++k)  // newest first
        EXPECT_GT(to_int(page[k - 1].group_name.substr(2)), to_int(page[k].group_name.substr(2)));
      for (const ClientEntry& e : page)
        seen.insert(e.group_name);
    }
    std::set<std::string> expected;
    for (int k = 1; k <= size; ++k)
      expected.insert(group_name(k));
    // Compared as sets because pages can overlap near the oldest end; every published name must be
    // reached, and no other name.
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
  }
}

TEST_F(Board, TrickyValuesComeBackExactlyAsPosted) {
  // UTF-8; each is posted as the name, inside the address and as the introduction.
  const std::vector<std::string> values = {
      "<b>粗体</b> & <i>",
      "\"引号\" 'single'",
      "back\\slash\\\\ and \\",
      "%41%u4e2d%",
      "\\u4e2d\\u6587 \\/ \\\"",
      "换行<br/>标记 <\\/p> 结束",
      "<h2>标题 [1,[99, 旗标",
      "群名字：假名<br/>地址：假地址",
      " 名字 时间 > 名字",
      "错误提示 \\u9519\\u8bef\\u63d0\\u793a",
      "下一页 上一页 没有找到与",
      "tab\there, cr lf\r\nline two",
      "&amp; &lt; &#39; &rdquo;",
      "  leading and trailing  ",
      "一二三四五六七八九十",
      [] {  // the longest name the board takes, so the nickname is longer still
        std::string longest;
        for (int k = 0; k < 80; ++k)
          longest += "长";
        return longest;
      }(),
  };
  start();
  BoardClient c = client();
  for (const std::string& v : values) {
    // Each value is sent in GBK as the name, as the tail of a group-page address and as the
    // introduction.
    const std::string reply = c.publish(gbk(v), PREFIX + gbk(v), gbk(v));
    ASSERT_TRUE(BoardClient::published(reply)) << v << " -> " << BoardClient::refusal(reply);
  }
  // Pages overlap near the oldest end, so an entry may be seen twice.
  std::set<std::string> names, addresses, intros;
  for (const ClientEntry& e : reachable()) {
    names.insert(e.group_name);
    addresses.insert(e.group_address);
    intros.insert(e.group_intro);
  }
  for (const std::string& v : values) {
    EXPECT_TRUE(names.contains(gbk(v))) << v;
    EXPECT_TRUE(addresses.contains(PREFIX + gbk(v))) << v;
    EXPECT_TRUE(intros.contains(gbk(v))) << v;
  }
  // One name per value: the values are distinct, and no other name turned up.
  EXPECT_EQ(names.size(), values.size());
}

TEST_F(Board, BadPostsAreRefusedWithoutEffect) {
  // A publish limit of 3 for the flood check at the end; the nickname limit stays at its default.
  start({"--publish-limit", "3"});
  const std::string url = server_->url() + "/liuyan/post.php";
  BoardClient c = client();
  std::string jar;
  ASSERT_GE(find(c.set_nickname(gbk("群"), jar), "[1"), 1);
  // The percent-encoded body of a publish up to the name; rest completes it with the address and
  // introduction lines.
  const std::string vord = "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9A";
  const std::string rest =
      "%0A%E5%9C%B0%E5%9D%80%EF%BC%9Ahttp%3A%2F%2Fpan.baidu.com%2Fmbox%2Fhomepage%3Fshort%3Dx"
      "%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9Aintroduction%0A%0A";
  struct Case {
    const char* what;
    std::string body;
    bool with_cookie;
    const char* refusal;  // UTF-8, a part of the message
  } cases[] = {
      {"no cookie", vord + "A" + rest, false, "昵称"},
      {"bad UTF-8", vord + "A%FF%FE" + rest, true, "UTF-8"},
      {"not for GBK", vord + "A%F0%9F%98%80" + rest, true, "无法显示"},
      {"oversize body", vord + std::string(70 * 1024, 'A') + rest, true, "太长"},
      {"name over its limit", vord + std::string(81, 'A') + rest, true,
       "群名字太长了（最多80个字）"},
      {"not a group page",
       vord + "A%0A%E5%9C%B0%E5%9D%80%EF%BC%9Ahttp%3A%2F%2Fexample.com%0A"
              "%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9Ax%0A%0A",
       true, "百度云"},
      {"no labels", "gn=pb&vord=hello", true, "格式"},
      {"empty name", vord + "%20" + rest, true, "不能为空"},
      {"unknown kind", "gn=delete&id=2", true, "未知"},
  };
  for (const Case& k : cases) {
    // Only the no-cookie case is sent without the jar that holds the nickname cookie.
    std::string cookies = k.with_cookie ? jar : "";
    const std::string reply = web_request_text(url, 1, k.body, &cookies);
    EXPECT_FALSE(BoardClient::published(reply)) << k.what;
    // Each expected fragment is written in UTF-8 in the table and is compared after gbk, the
    // encoding the client reads.
    EXPECT_NE(BoardClient::refusal(reply).find(gbk(k.refusal)), std::string::npos)
        << k.what << ": " << BoardClient::refusal(reply);
  }
  // -1 means the board is still empty after all nine refusals.
  EXPECT_EQ(c.first_load(), -1) << "a refused post left an entry";

  // Flood: three a minute from one address, the fourth refused.
  for (int k = 1; k <= 3; ++k)
    EXPECT_TRUE(
        BoardClient::published(c.publish_with(jar, group_name(k), PREFIX + "f", gbk("介绍内容"))));
  // The fourth publish from this address is refused, and the board holds only the three before it.
  const std::string flood = c.publish_with(jar, group_name(4), PREFIX + "f", gbk("介绍内容"));
  EXPECT_FALSE(BoardClient::published(flood));
  EXPECT_NE(BoardClient::refusal(flood).find(gbk("太频繁")), std::string::npos);
  EXPECT_EQ(reachable().size(), 3u);
}

TEST_F(Board, AcknowledgedPostsSurviveAKillAndARestart) {
  start();
  publish_many(12);
  // A status of 128 + SIGKILL marks death by that signal, not a normal exit, so the server had no
  // chance to flush anything.
  EXPECT_EQ(server_->stop(SIGKILL), 128 + SIGKILL);  // right after the last acknowledgement
  // Restarted without the zero-limit flags, since this part only reads the board.
  server_ = std::make_unique<ServerProcess>(dir_.str());
  // At least 12 because overlapping pages may repeat entries; the set of names below checks for
  // exactly 12.
  EXPECT_EQ(reachable().size() >= 12u, true);
  std::set<std::string> names;
  for (const ClientEntry& e : reachable())
    names.insert(e.group_name);
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(server_->stop(SIGTERM), 0);  // a clean stop
}

TEST_F(Board, TheOperatorListsAndDeletesEntriesWhileTheBoardIsServed) {
  start();
  publish_many(3);
  const testing::CommandResult listed = testing::run_server_command({"board", "list", dir_.str()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  for (int k = 1; k <= 3; ++k)
    EXPECT_NE(listed.out.find("\t群" + std::to_string(k) + "\t"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("3 entries"), std::string::npos);

  // Id 3 is the second entry published, 群2, since ids start at 2: 群1 is id 2 and 群3 is id 4.
  EXPECT_EQ(testing::run_server_command({"board", "delete", dir_.str(), "3"}).status, 0);
  std::set<std::string> names;
  for (const ClientEntry& e : reachable())
    names.insert(e.group_name);
  EXPECT_EQ(names, (std::set<std::string>{group_name(1), group_name(3)}));
  const testing::CommandResult again =
      testing::run_server_command({"board", "delete", dir_.str(), "3"});
  // Deleting an id that is already gone exits with status 1 and names the missing entry.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no entry 3"), std::string::npos);
}

// An acknowledged post whose search row is missing (a server from before the two were written
// together, on a full disk) is found again after the next start; a row whose entry is gone is
// dropped.
TEST_F(Board, TheStartRestoresTheSearchRowsOfTheBoard) {
  start();
  BoardClient c = client();
  for (const char* name : {"alpha-group", "beta-group", "gamma-group"})
    ASSERT_TRUE(BoardClient::published(c.publish(name, PREFIX + name, gbk("介绍内容"))));
  // The server is stopped before the database file is edited behind its back.
  server_.reset();
  {
    const auto index = open_sqlite_search_index(
        std::make_shared<Database>((dir_.path() / "vexlune.db").string(), false));
    // Ids 2, 3 and 4 went to alpha, beta and gamma in that order.
    index->remove_source("board:3");                            // beta-group's row
    index->add("board:99", {"ghost-group", PREFIX + "ghost"});  // no such entry
  }
  // The new start is expected to add back beta's row and drop board:99.
  server_ = std::make_unique<ServerProcess>(dir_.str());
  // A keyword counts as found when the search page shows the address made from it.
  const auto found = [&](const std::string& keyword) {
    return fetch_url(server_->url() + "/search?q=" + keyword).find(PREFIX + keyword) !=
           std::string::npos;
  };
  EXPECT_TRUE(found("alpha-group"));
  EXPECT_TRUE(found("beta-group"));
  EXPECT_FALSE(found("ghost-group"));
}

}  // namespace
}  // namespace vexlune::server
