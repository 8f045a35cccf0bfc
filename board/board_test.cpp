// The board page against the real maker's server on loopback.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/actions.h"
#include "board/test_fixture.h"
#include "image/default_poster.h"
#include "net/web_request.h"
#include "testing/server_process.h"
#include "text/text.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

using headless::utf8;
using server::testing::ServerProcess;
using server::testing::TempDir;
using testing_board::BoardProgram;

// Address prefix that the client's checks accept; tests append an id to build each group's
// address.
const std::string PREFIX(BAIDU_GROUP_PAGE_PREFIX);

// Group k is entry k + 1 on the server, which numbers its entries from 2.
std::string group_name(int k) {
  return "群" + std::to_string(k);
}

// Each test gets a new temp site, its own server process and a program pointed at it. TearDown
// drops the program before the server it talks to.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { start_fresh(); }
  void TearDown() override {
    program_.reset();
    server_.reset();
  }

  // The program against a server over a new site with an empty board: the smallest site, or
  // the demo site with its posters and the board poster.
  void start_fresh(bool demo = false) {
    // Order matters: the program goes before the server it uses, and the old server stops before a
    // new one starts. sites_ keeps every folder alive until the fixture ends.
    program_.reset();
    server_.reset();
    const std::string& dir = sites_.emplace_back(std::make_unique<TempDir>())->str();
    if (demo)
      server::testing::write_demo(dir);
    else
      server::testing::write_small_site(dir);
    server_ = std::make_unique<ServerProcess>(dir);
    program_ = std::make_unique<BoardProgram>(server_->url());
  }

  // Publishes as the program does, straight on the wire, for filling the board quickly.
  void publish(const std::string& name, const std::string& address, const std::string& intro) {
    // Mirrors the program's wire exchange: a nickname request fills the cookie jar, then the
    // publish is sent with that jar. All text is converted with gbk before encoding. An ASSERT
    // failure here records the failure and returns from this helper only.
    const std::string url = server_->url() + std::string(BOARD_PATH);
    std::string jar;
    ASSERT_TRUE(
        nickname_accepted(web_request_text(url, 1, set_nickname_body(gbk(name)), nullptr, &jar)));
    ASSERT_TRUE(publish_succeeded(
        web_request_text(url, 1, publish_body(gbk(name), gbk(address), gbk(intro)), &jar)));
  }
  void publish_groups(int count) {
    for (int k = 1; k <= count; ++k)
      publish(group_name(k), PREFIX + std::to_string(k), "介绍" + std::to_string(k));
  }
  // The group names (UTF-8) a page with this lastid shows: entries lastid+1 up to ten more,
  // newest first, as far as `total` goes.
  static std::vector<std::string> page_names(int last_id, int total) {
    std::vector<std::string> names;
    // Example: lastid 15 with total 25 gives ids 25 down to 16, names 群24 to 群15. lastid 0 or 1
    // with total 10 gives ids 10 down to 2, since the lower bound is at least 1. Each name is id -
    // 1 because the server's first entry is 2.
    for (int id = std::min(last_id + 10, total); id > std::max(last_id, 1); --id)
      names.push_back(group_name(id - 1));
    return names;
  }
  std::vector<std::string> shown_names() const {
    std::vector<std::string> names;
    // Column 2 is the name column; its cells are GBK and are converted so they compare with the
    // UTF-8 expectations.
    for (const std::string& name : program_->column(2))
      names.push_back(utf8(name));
    return names;
  }
  std::vector<std::string> box_texts() const {
    std::vector<std::string> texts;
    // Every message box shown so far, oldest first, in the "title: text" form that Case::box uses.
    for (const auto& box : program_->desktop().message_boxes())
      texts.push_back(utf8(box.title) + ": " + utf8(box.text));
    return texts;
  }
  void fill_form(const std::string& name, const std::string& address, const std::string& intro) {
    program_->type("群分享名称编辑框", name);
    program_->type("群分享地址编辑框", address);
    program_->type("群分享介绍编辑框", intro);
  }

  std::vector<std::unique_ptr<TempDir>> sites_;  // outlive the servers that use them
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<BoardProgram> program_;
};

// The cases run in order on one program and one form. Four-character introductions and the default
// name, introduction or address are refused, as are https and an upper-case scheme. A blank before
// the prefix is still accepted.
TEST_F(BoardTest, PublishChecksRunInOrderAndOnlySoundInputsArePublished) {
  const std::string address = PREFIX + "abc";
  struct Case {
    const char* what;
    std::string name, address, intro;
    std::string box;  // "title: text" of the one box shown
  } cases[] = {
      {"four Chinese characters", "电影群", address, "四个汉字",
       "提示: 亲爱的,群介绍您还是多写点哦，不要敷衍哦！"},
      {"the default name", "Vexlune云盘资源器", address, "五个汉字啊",
       "提示: 亲爱的,您还是要把默认的改改哦！"},
      {"the default introduction", "电影群", address,
       "介绍您的群里面是些什么内容,小伙伴看了才会一目了然!",
       "提示: 亲爱的,您还是要把默认的改改哦！"},
      {"the default address", "电影群", maker_group_address(), "五个汉字啊",
       "提示: 亲爱的,您还是要把默认的改改哦！"},
      {"https", "电影群", "https://pan.baidu.com/mbox/homepage?short=abc", "五个汉字啊",
       "提示: 好像您的地址不是百度云的地址哦"},
      {"the scheme in capitals", "电影群", "HTTP://pan.baidu.com/mbox/homepage?short=abc",
       "五个汉字啊", "提示: 好像您的地址不是百度云的地址哦"},
      {"five Chinese characters", "电影群", address, "五个汉字啊",
       "成功: 发布成功，刷新一下软件就可以显示了！"},
      {"the prefix after a blank", "电影群2", " " + address, "五个汉字啊",
       "成功: 发布成功，刷新一下软件就可以显示了！"},
  };
  std::size_t shown = 0;
  // Boxes pile up across cases, so each case checks that exactly one box was added and that the
  // newest one matches, and that the publish button is enabled again.
  for (const Case& c : cases) {
    fill_form(c.name, c.address, c.intro);
    EXPECT_TRUE(program_->click("Vexlune群分享按钮")) << c.what;
    const std::vector<std::string> boxes = box_texts();
    ASSERT_EQ(boxes.size(), shown + 1) << c.what;
    EXPECT_EQ(boxes.back(), c.box) << c.what;
    shown = boxes.size();
    EXPECT_FALSE(program_->controls().publish_button.disabled()) << c.what;
  }
}

TEST_F(BoardTest, DefaultFormIsRefusedAndItsAddressIsTheMakersGroupPage) {
  // The address box starts with the maker's group address, so filling only the name and
  // introduction is still refused as an unchanged default.
  EXPECT_EQ(program_->controls().address_box.text(), maker_group_address());
  program_->type("群分享名称编辑框", "电影群");
  program_->type("群分享介绍编辑框", "每天更新高清电影");
  program_->click("Vexlune群分享按钮");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"提示: 亲爱的,您还是要把默认的改改哦！"});
}

TEST_F(BoardTest, APublishedGroupShowsOnTheNewestPageAfterRefresh) {
  // Three entries give total 4 (ids 2 to 4); the newest page is page_names(1, 4), which is ids 4
  // down to 2.
  publish_groups(3);
  program_->open_board();
  EXPECT_EQ(shown_names(), page_names(1, 4));
  EXPECT_FALSE(program_->controls().refresh_button.disabled());
  EXPECT_TRUE(utf8(program_->controls().load_label.text()).starts_with("加载完成  共耗时：[ "));

  // A publish through the form succeeds but leaves the list alone; only 刷新数据 brings the new entry
  // in, as row 0, the newest, with board_total 5.
  fill_form("新的群", PREFIX + "new", "新的群介绍，五个字以上");
  program_->click("Vexlune群分享按钮");
  EXPECT_EQ(box_texts().back(), "成功: 发布成功，刷新一下软件就可以显示了！");
  EXPECT_EQ(program_->controls().list.row_count(), 3);  // not reloaded by itself
  program_->click("刷新数据");
  ASSERT_EQ(program_->controls().list.row_count(), 4);
  EXPECT_EQ(utf8(program_->controls().list.cell(0, 2)), "新的群");
  EXPECT_EQ(program_->controls().list.cell(0, 3), PREFIX + "new");
  EXPECT_EQ(utf8(program_->controls().list.cell(0, 4)), "新的群介绍，五个字以上");
  EXPECT_EQ(program_->session().board_total, 5);
}

TEST_F(BoardTest, APublishTheServerRefusesIsToldAndTheButtonComesBack) {
  // The form's own checks pass, and the server refuses the publish. The box's title is 提示 and its
  // text starts with 发布失败 followed by the server's message, which mentions 群介绍.
  fill_form("电影群", PREFIX + "abc", std::string(2100, 'x'));  // beyond the server's limit
  program_->click("Vexlune群分享按钮");
  const std::vector<std::string> boxes = box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("提示: 发布失败：")) << boxes[0];
  EXPECT_NE(boxes[0].find("群介绍"), std::string::npos) << boxes[0];  // the server's own words
  EXPECT_FALSE(program_->controls().publish_button.disabled());
}

TEST_F(BoardTest, ANicknameTheServerRefusesShowsItsMessageUnderError) {
  // A 200-character nickname is refused at the nickname step, before any publish; its box is
  // titled 错误 and carries the server's text mentioning 昵称.
  fill_form(std::string(200, 'n'), PREFIX + "abc", "五个汉字啊");
  program_->click("Vexlune群分享按钮");
  const std::vector<std::string> boxes = box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("错误: ")) << boxes[0];
  EXPECT_NE(boxes[0].find("昵称"), std::string::npos) << boxes[0];
  EXPECT_FALSE(program_->controls().publish_button.disabled());
}

TEST_F(BoardTest, PagesFollowTheTableForEachBoardSize) {
  // One step: the button clicked (null for opening the page), the lastid it shows, and the
  // paging buttons afterwards.
  struct Step {
    const char* click;
    int last_id;
    bool next_disabled, previous_disabled;
  };
  struct Case {
    int published;  // the server numbers from 2, so the newest id is one more
    std::vector<Step> steps;
  } cases[] = {
      {24,
       {{nullptr, 15, false, true},
        {"下一页按钮", 5, false, false},
        {"下一页按钮", 1, true, false},
        {"上一页按钮", 11, false, false},
        {"上一页按钮", 21, false, true}}},
      {9, {{nullptr, 0, false, true}, {"下一页按钮", 1, true, false}}},
      {6, {{nullptr, 1, true, true}}},  // 上一页 keeps the state it opened with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.published);
    start_fresh();
    publish_groups(c.published);
    // The server numbers entries from 2, so with n published the newest id and the total are both
    // n + 1.
    const int total = c.published + 1;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.click ? step.click : "open");
      if (step.click)
        ASSERT_TRUE(program_->click(step.click));
      else
        program_->open_board();
      EXPECT_EQ(program_->session().board_total, total);
      EXPECT_EQ(program_->session().board_last_id, step.last_id);
      EXPECT_EQ(shown_names(), page_names(step.last_id, total));
      std::vector<std::string> numbers;
      // Column 0 numbers the shown rows 1, 2, … afresh on each page, whatever their ids.
      for (std::size_t k = 1; k <= shown_names().size(); ++k)
        numbers.push_back(std::to_string(k));
      EXPECT_EQ(program_->column(0), numbers);
      EXPECT_EQ(program_->controls().next_button.disabled(), step.next_disabled);
      EXPECT_EQ(program_->controls().previous_button.disabled(), step.previous_disabled);
    }
  }
}

TEST_F(BoardTest, AnIntroductionWithALessThanSignArrivesWhole) {
  // An introduction containing < and > is shown unchanged, down to the last character.
  publish("尖括号群", PREFIX + "lt", "a<b 与 c>d 都在");
  program_->open_board();
  ASSERT_EQ(program_->controls().list.row_count(), 1);
  EXPECT_EQ(utf8(program_->controls().list.cell(0, 4)), "a<b 与 c>d 都在");
}

TEST_F(BoardTest, MenuActionsUseTheRowAndTheBoardPoster) {
  // The demo site is needed because it has the board poster, which the introduction window
  // downloads.
  start_fresh(true);
  publish("电影群", PREFIX + "menu", "每天更新高清电影");
  program_->open_board();
  ASSERT_EQ(program_->controls().list.row_count(), 1);
  headless::HeadlessDesktop& desktop = program_->desktop();

  // No row selected: nothing remembered, no menu.
  headless::right_click_row(program_->window(), gbk("群共享列表框"), -1);
  EXPECT_TRUE(desktop.popup_menus().empty());
  EXPECT_EQ(program_->session().selected.selected_link, "");

  std::string title, intro;
  ImagePtr poster;
  // Runs when the introduction window opens modally. It records the title and the introduction
  // text, waits for the picture to change, and keeps it.
  desktop.queue_modal_action([&](ui::Window& window) {
    title = window.title();
    intro = window.control(gbk("编辑框1")).text();
    ui::PictureBox& box = window.picture_box(gbk("图片框1"));
    // Polls until the picture box no longer holds the default poster, i.e. the board poster has
    // arrived and been set.
    headless::eventually([&] { return box.picture() != default_poster(); });
    poster = box.picture();
  });
  // Each round queues one menu item (0, 1 and 2 in turn), then right-clicks row 0 so the menu
  // opens and that item is chosen.
  for (int item : {0, 1, 2}) {
    desktop.queue_menu_choice(item);
    headless::right_click_row(program_->window(), gbk("群共享列表框"), 0);
  }
  // Waits for the program to finish the chosen actions before their effects are checked.
  program_->wait();
  EXPECT_EQ(desktop.popup_menus(), std::vector<std::string>(3, gbk("群共享菜单")));
  EXPECT_EQ(program_->session().selected.movie.selected_poster_url,
            board_poster_url(program_->app()));
  EXPECT_EQ(utf8(title), "电影群  - 影片介绍 ");
  EXPECT_EQ(utf8(intro), "每天更新高清电影");
  ASSERT_TRUE(poster);  // the server's board poster, decoded
  EXPECT_GT(poster->width, 0);
  EXPECT_EQ(desktop.opened_urls(), std::vector<std::string>{PREFIX + "menu"});
  EXPECT_EQ(desktop.clipboard_texts(), std::vector<std::string>{PREFIX + "menu"});
}

}  // namespace
}  // namespace vexlune
