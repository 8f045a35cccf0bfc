// What the real server cannot show: the exact requests on the wire and replies it never
// sends, from a small loopback fixture.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/test_fixture.h"
#include "testing/loopback_server.h"
#include "text/text.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

using headless::utf8;
using testing_board::BoardProgram;

// The one share address used by every publish form and list entry in these tests, built on
// BAIDU_GROUP_PAGE_PREFIX.
const std::string ADDRESS = std::string(BAIDU_GROUP_PAGE_PREFIX) + "abc";
// A nickname reply whose first element is 1, the accepted shape; the refused replies in the
// outcome cases lead with "0" instead.
const std::string NICK_OK = "[1,\"\\u540d\\u5b57AB\"]";

// The value of `key` in a form body, as sent.
std::string form_value(const std::string& body, const std::string& key) {
  // Example: in "gn=pb&vord=x", key "gn" is found at 0, so the value starts at 3 and runs to the
  // '&' at 5, giving "pb". For "vord" there is no later '&', and the huge length makes substr take
  // the rest, "x". A missing key gives "".
  const std::size_t at = body.find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 1;
  return body.substr(start, body.find('&', start) - start);
}

// One list reply entry in the server's shape; `intro` goes in raw.
std::string entry(const std::string& name, const std::string& intro) {
  // The escaped slashes follow the reply's JSON string form, while `intro` is pasted unescaped so
  // that a raw '<' reaches the program's parser.
  return "\"<h2>2026-01-01 12:00:00 名字" + name + "<\\/h2><p>群名字：" + name + "<br/>地址：" +
         ADDRESS + "<br/>群介绍：" + intro + "<br/><br/><\\/p>\"";
}
// Example: list_reply(13, {}) gives "[1,[13,[]]]", naming 13 as the newest id with no entries.
std::string list_reply(int newest, const std::vector<std::string>& entries) {
  std::string out = "[1,[" + std::to_string(newest) + ",[";
  for (std::size_t k = 0; k < entries.size(); ++k)
    out += (k ? "," : "") + entries[k];
  return out + "]]]";
}
// Taken from wire/board.h rather than spelled here, so it is the same text the program's code
// works with.
const std::string EMPTY_LIST = list_empty_reply();

class BoardWireTest : public ::testing::Test {
 protected:
  using Answer = std::function<testing::Response(const std::string& kind, const std::string& body)>;

  // Each request is answered by the current handler and given the form's "gn" value as its kind.
  BoardWireTest()
      : server_([this](const testing::Request& request) {
          Answer answer;
          {
            std::lock_guard lock(mutex_);
            // The handler is copied under the lock and called outside it. A handler that stalls,
            // or that types into the program as the last test does, then holds no lock while the
            // test thread calls answer().
            answer = answer_;
          }
          return answer(form_value(request.body, "gn"), request.body);
        }),
        program_(server_.url()) {}

  // Requests arrive on the server's threads, so the handler is swapped under the same mutex the
  // server's callback copies it under.
  void answer(Answer a) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(a);
  }
  // Answers list requests only, by lastid.
  void answer_lists(std::function<std::string(int)> list) {
    answer([list](const std::string& kind, const std::string& body) {
      // Any request other than a list gets 404.
      if (kind != "listnew") return testing::Response{.status = 404};
      return testing::Response{.body = list(to_int(form_value(body, "lastid")))};
    });
  }
  // Keeps the server's record in the order the requests arrived. The record grows over the whole
  // fixture, so the tests count from a `before` size.
  std::vector<testing::Request> requests(const std::string& kind) const {
    std::vector<testing::Request> out;
    for (const testing::Request& r : server_.requests())
      if (form_value(r.body, "gn") == kind) out.push_back(r);
    return out;
  }
  std::vector<int> lastids() const {
    std::vector<int> out;
    for (const testing::Request& r : requests("listnew"))
      out.push_back(to_int(form_value(r.body, "lastid")));
    return out;
  }
  // click() waits for the workers it starts, so the requests and the message box are complete when
  // this returns.
  void publish(const std::string& name, const std::string& intro) {
    program_.type("群分享名称编辑框", name);
    program_.type("群分享地址编辑框", ADDRESS);
    program_.type("群分享介绍编辑框", intro);
    program_.click("Vexlune群分享按钮");
  }
  // Every message box shown so far, as "title: text" in UTF-8; the tests read back() for the
  // newest one.
  std::vector<std::string> box_texts() const {
    std::vector<std::string> texts;
    for (const auto& box : program_.desktop().message_boxes())
      texts.push_back(utf8(box.title) + ": " + utf8(box.text));
    return texts;
  }

  // The mutex and the handler come before server_, so they exist before the server can call in and
  // outlive it. program_ comes last because it needs server_.url(), and it is destroyed first,
  // waiting for its workers while the server still answers.
  std::mutex mutex_;
  Answer answer_ = [](const std::string&, const std::string&) {
    return testing::Response{.status = 404};
  };
  testing::LoopbackServer server_;
  BoardProgram program_;
};

TEST_F(BoardWireTest, PublishRequestsCarryTheNicknameTheVordTextAndOnlySetCookies) {
  // Both rounds run on one program, so the second round also checks that the first round's cookie
  // is not carried over.
  for (const bool sets_cookie : {true, false}) {
    SCOPED_TRACE(sets_cookie);
    answer([sets_cookie](const std::string& kind, const std::string&) {
      testing::Response response{.body = kind == "setnn" ? NICK_OK : published_reply()};
      if (kind == "setnn" && sets_cookie) response.headers = {{"Set-Cookie", "nn=t1; Path=/"}};
      return response;
    });
    const std::size_t before = server_.requests().size();
    publish("AB", "第一行\r\n第二行也要长");
    const std::vector<testing::Request> all = server_.requests();
    // Exactly the nickname request and then the publish request.
    ASSERT_EQ(all.size(), before + 2);
    const testing::Request& nick = all[before];
    const testing::Request& pb = all[before + 1];
    EXPECT_EQ(nick.body, "gn=setnn&nickname=%E5%90%8D%E5%AD%97AB");
    // No cookie goes with a nickname request, even in the second round, after the first round has
    // set one.
    EXPECT_EQ(nick.header("Cookie"), "");
    const std::string vord = form_value(pb.body, "vord");
    EXPECT_TRUE(pb.body.starts_with("gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9AAB%0A"))
        << pb.body;
    // The introduction's CR LF line break is sent as it was typed.
    EXPECT_NE(vord.find("%E7%AC%AC%E4%B8%80%E8%A1%8C%0D%0A%E7%AC%AC%E4%BA%8C%E8%A1%8C"),
              std::string::npos)
        << vord;
    EXPECT_TRUE(vord.ends_with("%0A%0A")) << vord;
    // The publish carries only the cookie that this round's nickname reply set.
    EXPECT_EQ(pb.header("Cookie"), sets_cookie ? "nn=t1" : "");
    EXPECT_EQ(box_texts().back(), "成功: 发布成功，刷新一下软件就可以显示了！");
    EXPECT_FALSE(program_.controls().publish_button.disabled());
  }
}

TEST_F(BoardWireTest, EveryPublishOutcomeIsToldAndEnablesTheButton) {
  struct Case {
    const char* what;
    std::string nickname_reply, publish_reply;
    std::string box;
    int requests;
  } cases[] = {
      {"a refused nickname", "[\"0\",\"\\u6635\\u79f0\\u592a\\u957f\"]", "", "错误: 昵称太长", 1},
      {"no answer to the nickname", "", "", "错误: ", 1},
      {"a refused publish", NICK_OK, "[\"0\",\"\\u53d1\\u5e03\\u592a\\u9891\\u7e41\\u4e86\"]",
       "提示: 发布失败：发布太频繁了", 2},
      {"no answer to the publish", NICK_OK, "", "提示: 发布失败，请稍后再试！", 2},
  };
  for (const Case& c : cases) {
    answer([&c](const std::string& kind, const std::string&) {
      return testing::Response{.body = kind == "setnn" ? c.nickname_reply : c.publish_reply};
    });
    const std::size_t before = server_.requests().size();
    publish("AB", "五个汉字啊");
    EXPECT_EQ(server_.requests().size() - before, static_cast<std::size_t>(c.requests)) << c.what;
    EXPECT_EQ(box_texts().back(), c.box) << c.what;
    EXPECT_FALSE(program_.controls().publish_button.disabled()) << c.what;
  }
}

TEST_F(BoardWireTest, AnEmptyBoardSaysSoAndShowsNothing) {
  answer_lists([](int) { return EMPTY_LIST; });
  program_.open_board();
  // The first load asks from lastid 1. The empty reply ends the walk there, and no page request
  // follows.
  EXPECT_EQ(lastids(), std::vector<int>{1});
  EXPECT_EQ(program_.controls().list.row_count(), 0);
  EXPECT_EQ(box_texts(),
            std::vector<std::string>{"提示: 还没有小伙伴分享群哦,您赶快行动分享群出来求资源哦!"});
  EXPECT_TRUE(utf8(program_.controls().load_label.text()).starts_with("加载完成  共耗时：[ "));
  EXPECT_EQ(program_.app().controls().timer.timer_period(), 0);
  EXPECT_TRUE(program_.controls().refresh_button.disabled());
  EXPECT_TRUE(program_.controls().next_button.disabled());
}

TEST_F(BoardWireTest, TheWalkStopsAfterAHundredRequestsOrAtAnEmptyReply) {
  struct Case {
    const char* what;
    std::function<std::string(int)> list;
    // Traced from the cases below: the page asked for is ten below the newest id the walk saw, or
    // 1 when nothing answered.
    int walked;       // list requests before the page's
    int page_lastid;  // the page shown
  } cases[] = {
      // Every reply names a newer id and never the error text.
      {"an endless board", [](int lastid) { return list_reply(lastid + 1, {}); }, 101, 92},
      {"a server gone after two replies",
       [](int lastid) { return lastid <= 30 ? list_reply(lastid + 29, {}) : std::string(); }, 3,
       49},
      {"a server that never answers", [](int) { return std::string(); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer_lists(c.list);
    const std::size_t before = lastids().size();
    program_.open_board();
    const std::vector<int> all = lastids();
    ASSERT_EQ(all.size() - before, static_cast<std::size_t>(c.walked + 1));
    EXPECT_EQ(all.back(), c.page_lastid);
    EXPECT_FALSE(program_.controls().refresh_button.disabled());
    program_.controls().list.clear();  // so that the tab starts the next first load
  }
}

TEST_F(BoardWireTest, AnIntroductionIsCutAtARawLessThanSignAndTheWindowGetsThatPart) {
  answer_lists([](int lastid) {
    // The walk goes from 1 to 13, and 13 ends it. Any other lastid is the page request.
    if (lastid == 1) return list_reply(13, {});
    if (lastid == 13) return EMPTY_LIST;
    return list_reply(13, {entry("AB", "abc<def"), entry("CD", "")});
  });
  program_.open_board();
  ASSERT_EQ(program_.controls().list.row_count(), 2);
  // Rows are numbered from 1 in column 0.
  EXPECT_EQ(program_.column(0), (std::vector<std::string>{"1", "2"}));
  // The introduction keeps only what comes before the raw '<'.
  EXPECT_EQ(program_.controls().list.cell(0, 4), "abc");
  EXPECT_EQ(program_.controls().list.cell(0, 2), "AB");
  EXPECT_EQ(program_.controls().list.cell(0, 1), "2026-01-01 12:00:00");
  std::string intro;
  // The modal action and the menu choice are queued before the right-click, because the headless
  // desktop uses them when the window and the menu appear. Item 0 opens the window whose box
  // receives the cut introduction.
  program_.desktop().queue_modal_action(
      [&](ui::Window& window) { intro = window.control(gbk("编辑框1")).text(); });
  program_.desktop().queue_menu_choice(0);
  headless::right_click_row(program_.window(), gbk("群共享列表框"), 0);
  program_.wait();
  EXPECT_EQ(intro, "abc");
}

TEST_F(BoardWireTest, TheNewestPageLoadWinsOverASlowerOlderOne) {
  // The newest page (lastid 15) answers slowly; "下一页" is clicked while it is on its way.
  answer([](const std::string&, const std::string& body) {
    const int lastid = to_int(form_value(body, "lastid"));
    if (lastid == 1) return testing::Response{.body = list_reply(25, {})};
    // The newest id is 25, so the first page asks for 15, which stalls for 1500 ms.
    if (lastid == 25) return testing::Response{.body = EMPTY_LIST};
    const std::string name = lastid == 15 ? "OLD" : "NEW";
    return testing::Response{.body = list_reply(25, {entry(name, "x"), entry(name, "y")}),
                             .stall = std::chrono::milliseconds(lastid == 15 ? 1500 : 0)};
  });
  headless::select_page(program_.window(), gbk("选择夹1"), PAGE_BOARD);
  // Waits until the slow request for 15 is on the wire, so "下一页" is clicked while it is still
  // running and asks for 5.
  ASSERT_TRUE(headless::eventually([&] {
    const std::vector<int> ids = lastids();
    return !ids.empty() && ids.back() == 15;
  }));
  program_.click("下一页按钮");
  // Only the newer load's rows are shown; the stalled load for 15 became stale when the next page
  // began its generation.
  EXPECT_EQ(program_.column(2), (std::vector<std::string>{"NEW", "NEW"}));
  EXPECT_EQ(program_.column(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(program_.session().board_last_id, 5);
  EXPECT_FALSE(program_.controls().refresh_button.disabled());
  EXPECT_EQ(program_.app().controls().timer.timer_period(), 0);
}

TEST_F(BoardWireTest, PublishSendsTheFormAsCheckedAtTheClickWhateverItHoldsLater) {
  answer([this](const std::string& kind, const std::string&) {
    // This runs on a server thread while the nickname request is pending, so it edits the form
    // after the click has already checked it.
    if (kind == "setnn") {
      // The form is edited while the nickname is on its way; the last text would be refused.
      program_.type("群分享名称编辑框", "改过的名字");
      program_.type("群分享地址编辑框", "http://elsewhere.example/");
      program_.type("群分享介绍编辑框", "短");
      return testing::Response{.body = NICK_OK};
    }
    return testing::Response{.body = published_reply()};
  });
  publish("AB", "五个汉字啊");
  const std::vector<testing::Request> pb = requests("pb");
  ASSERT_EQ(pb.size(), 1u);
  // The publish body is built from the values at the click, not from the edited boxes.
  EXPECT_EQ(pb[0].body, publish_body("AB", ADDRESS, gbk("五个汉字啊")));
  EXPECT_EQ(box_texts().back(), "成功: 发布成功，刷新一下软件就可以显示了！");
}

}  // namespace
}  // namespace vexlune
