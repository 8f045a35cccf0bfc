/*
 * Drives the search page's handlers end to end: a headless backend plays clicks, typing and menu
 * choices, and a loopback server answers each /search request from a page function the test picks,
 * keyed on the request's "first". The fixture starts the program with its endpoint URLs on that
 * server, keeps the session install_search returns, and resolves its own controls on the main
 * window to read the list, label and buttons. click and search wait for all workers; tests that
 * hold replies on a locked mutex click directly and wait themselves.
 */
#include "search/share_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/program.h"
#include "platform/headless/backend.h"
#include "platform/headless/input.h"
#include "search/install.h"
#include "testing/loopback_server.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/share_hosts.h"
#include "wire/test_search_pages.h"

namespace vexlune {
namespace {

using testing_search::numbered_entries;
using testing_search::result_page;

// The "first" value and the query of a request target "/search?q=...&first=N".
int first_of(const std::string& target) {
  // 7 is the length of "&first=", so the number after the last such marker is read.
  return to_int(target.substr(target.rfind("&first=") + 7));
}
std::string query_of(const std::string& target) {
  // The text between "?q=" and "&first=": the site filter and encoded keyword as sent, empty when
  // both are.
  return target.substr(target.find("?q=") + 3, target.rfind("&first=") - target.find("?q=") - 3);
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testing::LoopbackServer>([this](const testing::Request& r) {
      std::function<std::string(int)> pages;
      {
        std::lock_guard lock(mutex_);
        // The page function is copied under the lock and called outside it, so answer can swap it
        // while a request is being served.
        pages = pages_;
      }
      return testing::Response{.body = pages ? pages(first_of(r.target)) : ""};
    });
    const std::string url = server_->url();
    app_ = start_app(backend_, Endpoints{url, url, "post", url},
                     [this](App& app) { session_ = install_search(app); });
    ASSERT_TRUE(app_);
    // Resolved apart from the session's controls but on the same window, so reads here see what
    // the workers wrote.
    controls_ = std::make_unique<SearchPageControls>(app_->main_window());
  }
  void TearDown() override {
    if (app_) {
      EXPECT_TRUE(app_->wait_for_workers(20000)) << "a worker never ended";
    }
  }

  // The page the server answers for each "first" value.
  void answer(std::function<std::string(int first)> pages) {
    std::lock_guard lock(mutex_);
    pages_ = std::move(pages);
  }
  // Clicks a button and waits until the worker it started has ended.
  void click(const char* button) {
    headless::click(app_->main_window(), gbk(button));
    ASSERT_TRUE(app_->wait_for_workers(20000));
  }
  void search(const std::string& keyword) {
    headless::type_text(app_->main_window(), gbk("编辑框3"), gbk(keyword));
    click("按钮1");
  }
  std::vector<int> firsts() const {
    std::vector<int> out;
    for (const testing::Request& r : server_->requests())
      if (r.target.starts_with("/search")) out.push_back(first_of(r.target));
    return out;
  }
  std::vector<std::string> row(int n) const {
    return {controls_->results.cell(n, 0), controls_->results.cell(n, 1),
            controls_->results.cell(n, 2)};
  }

  std::mutex mutex_;
  std::function<std::string(int)> pages_;
  std::unique_ptr<testing::LoopbackServer> server_;
  headless::HeadlessBackend backend_;
  std::shared_ptr<App> app_;
  std::shared_ptr<SearchSession> session_;
  std::unique_ptr<SearchPageControls> controls_;
};

// Ten hits a page with links both ways, as a middle page of a long result list.
std::string full_page(int first) {
  // The fourth argument, the previous link, is set only for first above 1, so pass 1 of a new
  // search (first 0) has none and pass 2 (first 11) has one.
  return result_page("约 500 条结果", numbered_entries(first, 10, "pan.baidu.com"), true,
                     first > 1);
}

TEST_F(SearchTest, OffsetsOfNewNextAndPreviousInTheOrderSent) {
  answer(full_page);
  // Each click is checked against the requests it alone added and the search_first it left: a new
  // search sends 0 and 11 and leaves 11, next adds 10 per pass, previous subtracts 10 per pass,
  // reaching 1 and then -9.
  struct Step {
    const char* button;
    std::vector<int> firsts;  // sent by this click
    int search_first;         // afterwards
  } steps[] = {
      {"按钮1", {0, 11}, 11},
      {"按钮5", {21, 31}, 31},
      {"按钮6", {21, 11}, 11},
      {"按钮6", {1, -9}, -9},  // nothing bounds it from below; the page box guards only itself
  };
  headless::type_text(app_->main_window(), gbk("编辑框3"), "x");
  std::size_t sent = 0;
  for (const Step& step : steps) {
    controls_->page_box.set_text("5");  // let the previous button go on
    click(step.button);
    const std::vector<int> all = firsts();
    // Only the requests after those already counted belong to this click.
    EXPECT_EQ(std::vector<int>(all.begin() + sent, all.end()), step.firsts) << step.button;
    sent = all.size();
    EXPECT_EQ(session_->search_first, step.search_first) << step.button;
  }
}

TEST_F(SearchTest, NextPageBeforeAnySearchSendsNoFilterAndTenThenTwenty) {
  answer(full_page);
  click("按钮5");
  // search_first starts at 0, so the next page sends 10 and 20 rather than 21 and 31; the query is
  // empty because no search has set a site filter and the keyword box is empty.
  EXPECT_EQ(firsts(), (std::vector<int>{10, 20}));
  EXPECT_EQ(query_of(server_->requests().back().target), "");
}

TEST_F(SearchTest, RowsAreNumberedAcrossBothPassesWithTheCountInLightBlue) {
  answer(full_page);
  search("x");
  ASSERT_EQ(controls_->results.row_count(), 20);
  EXPECT_EQ(row(0), (std::vector<std::string>{"1", "file 0", "http://pan.baidu.com/s/0"}));
  // Pass 2 asks for first 11, so its first entry is file 11 and its row number goes on from the
  // ten rows of pass 1.
  EXPECT_EQ(row(10), (std::vector<std::string>{"11", "file 11", "http://pan.baidu.com/s/11"}));
  EXPECT_EQ(controls_->status_label.text(), gbk("约 500 条结果"));
  EXPECT_EQ(controls_->status_label.text_colour(), COUNT_COLOUR);
  EXPECT_FALSE(controls_->next_button.disabled());
  EXPECT_FALSE(controls_->previous_button.disabled());
}

TEST_F(SearchTest, WhatEachKindOfPageLeavesOnTheLabelButtonsAndList) {
  const std::string nothing = "<p>没有找到与 <strong>x</strong> 相关的结果</p>";
  // A no-result page goes on for the next page because that rule does not end on it; as it has no
  // next link, next is disabled and the loop stops after one request. Pages without a next link,
  // such as an empty reply or an unmatched layout, disable next and leave previous as it was.
  struct Case {
    const char* what;
    std::string page;
    const char* button;
    std::vector<int> firsts;
    std::string label;  // UTF-8
    std::uint32_t colour;
    int rows;
    bool next_disabled, previous_disabled;  // buttons start enabled
  } cases[] = {
      {"no result ends a new search, buttons untouched",
       nothing,
       "按钮1",
       {0},
       "找到相关结果0个",
       NO_RESULT_COLOUR,
       0,
       false,
       false},
      {"no result on the next page goes on to the paging",
       nothing,
       "按钮5",
       {21},
       "找到相关结果0个",
       NO_RESULT_COLOUR,
       0,
       true,
       false},
      {"only a next link",
       result_page("", {}, true, false),
       "按钮1",
       {0, 11},
       "",
       COUNT_COLOUR,
       0,
       false,
       true},
      {"an empty reply", "", "按钮1", {0}, "", COUNT_COLOUR, 0, true, false},
      {"a layout that no longer fits",
       "<div><a href=\"http://a/1\">one</a></div>上一页",
       "按钮1",
       {0},
       "",
       COUNT_COLOUR,
       0,
       true,
       false},
  };
  headless::type_text(app_->main_window(), gbk("编辑框3"), "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer([&](int) { return c.page; });
    // Each case starts from search_first 11 and enabled buttons, so a next click sends 21 and
    // untouched buttons read false.
    session_->search_first = 11;
    controls_->next_button.set_disabled(false);
    controls_->previous_button.set_disabled(false);
    const std::size_t before = firsts().size();
    click(c.button);
    const std::vector<int> all = firsts();
    EXPECT_EQ(std::vector<int>(all.begin() + before, all.end()), c.firsts);
    EXPECT_EQ(controls_->status_label.text(), gbk(c.label));
    EXPECT_EQ(controls_->status_label.text_colour(), c.colour);
    EXPECT_EQ(controls_->results.row_count(), c.rows);
    EXPECT_EQ(controls_->next_button.disabled(), c.next_disabled);
    EXPECT_EQ(controls_->previous_button.disabled(), c.previous_disabled);
  }
}

TEST_F(SearchTest, KeywordAndSiteFilterGoIntoTheQuery) {
  answer([](int) { return ""; });
  // Checking the radio before the search makes the search button record its filter; the expected
  // query is the filter prefix, host and "+", then the keyword as percent-encoded UTF-8 with %20
  // for the space.
  for (const ShareHost& host : SHARE_HOSTS) {
    SCOPED_TRACE(host.host);
    headless::check_radio(app_->main_window(), gbk(host.radio_button));
    search("老 电影");
    const std::string query = query_of(server_->requests().back().target);
    EXPECT_EQ(query, std::string(host.filter_prefix) + std::string(host.host) +
                         "+%E8%80%81%20%E7%94%B5%E5%BD%B1");
  }
  EXPECT_EQ(std::string(SHARE_HOSTS[0].filter_prefix), "site%3a");
  EXPECT_EQ(std::string(SHARE_HOSTS[3].filter_prefix), "site%3A");
}

TEST_F(SearchTest, EmptyKeywordWarnsInRedAndLeavesTheListAlone) {
  answer(full_page);
  search("x");
  controls_->page_box.set_text("4");
  const std::size_t sent = server_->requests().size();
  // An empty keyword sends no request and keeps the 20 rows, but still writes the red warning and
  // resets the page box to 1.
  search("");
  EXPECT_EQ(server_->requests().size(), sent);
  EXPECT_EQ(controls_->results.row_count(), 20);
  EXPECT_EQ(controls_->status_label.text(), gbk("不要开玩笑,您还是要输入关键词吗！"));
  EXPECT_EQ(controls_->status_label.text_colour(), NO_RESULT_COLOUR);
  EXPECT_EQ(controls_->page_box.text(), "1");
}

TEST_F(SearchTest, PageNumberBox) {
  answer([](int) { return ""; });
  // Next adds 1 to the page box and reads non-numeric text as 0, so "abc" becomes 1; previous
  // subtracts 1 but is refused, with no request and the list kept, only for "1", while "0" gives
  // -1 and "01" gives 0.
  struct Case {
    const char* button;
    const char* before;
    const char* after;
    bool searched;
  } cases[] = {
      {"按钮5", "7", "8", true},  {"按钮5", "abc", "1", true}, {"按钮6", "2", "1", true},
      {"按钮6", "1", "1", false}, {"按钮6", "0", "-1", true},  {"按钮6", "01", "0", true},
  };
  for (const Case& c : cases) {
    controls_->page_box.set_text(c.before);
    controls_->results.append_row({"1", "kept", "http://a"});
    controls_->next_button.set_disabled(false);  // the last empty page disabled it
    controls_->previous_button.set_disabled(false);
    const std::size_t sent = server_->requests().size();
    click(c.button);
    EXPECT_EQ(controls_->page_box.text(), c.after) << c.button << " " << c.before;
    EXPECT_EQ(server_->requests().size() > sent, c.searched) << c.button << " " << c.before;
    // A click that searches empties the list, so no rows and a new request go together.
    EXPECT_EQ(controls_->results.row_count() == 0, c.searched) << c.button << " " << c.before;
  }
}

TEST_F(SearchTest, MenuCopiesAndOpensTheAddressRightClicked) {
  answer(full_page);
  search("x");
  headless::HeadlessDesktop& desktop = backend_.script();
  // Choice 0 of the popup copies the right-clicked address and choice 1 opens it, as the clipboard
  // and opened-URL records show.
  desktop.queue_menu_choice(0);
  headless::right_click_row(app_->main_window(), gbk("超级列表框3"), 3);
  EXPECT_EQ(session_->selected_link, "http://pan.baidu.com/s/3");
  desktop.queue_menu_choice(1);
  headless::right_click_row(app_->main_window(), gbk("超级列表框3"), 4);
  search("y");  // clears the list; the remembered address stays
  desktop.queue_menu_choice(-1);
  // Row 500 does not exist, so no third menu appears and selected_link keeps s/4 though the list
  // was cleared.
  headless::right_click_row(app_->main_window(), gbk("超级列表框3"), 500);  // no such row
  EXPECT_EQ(desktop.clipboard_texts(), (std::vector<std::string>{"http://pan.baidu.com/s/3"}));
  EXPECT_EQ(desktop.opened_urls(), (std::vector<std::string>{"http://pan.baidu.com/s/4"}));
  EXPECT_EQ(session_->selected_link, "http://pan.baidu.com/s/4");
  EXPECT_EQ(desktop.popup_menus().size(), 2u);
}

TEST_F(SearchTest, ANewerSearchDropsTheRowsAndWritesOfAnOlderOne) {
  // The first search's pages come late; the second's at once.
  answer([](int first) {
    return result_page("old", numbered_entries(1000 + first, 10, "pan.baidu.com"), true, false);
  });
  std::mutex gate;
  std::unique_lock held(gate);
  // The fixture's server is dropped and a second app is started on this one; its replies for an
  // "old" query block until the test unlocks gate.
  server_ = nullptr;  // replaced below with a server that holds the old search's replies
  server_ = std::make_unique<testing::LoopbackServer>([&](const testing::Request& r) {
    // The lock_guard is the whole body of the if, so it is released at once: it only waits until
    // the test lets gate go.
    if (query_of(r.target).ends_with("old")) std::lock_guard wait(gate);
    return testing::Response{.body = result_page(query_of(r.target),
                                                 numbered_entries(first_of(r.target), 10, "h"),
                                                 true, false)};
  });
  const std::string url = server_->url();
  std::shared_ptr<SearchSession> session;
  auto app = start_app(backend_, Endpoints{url, url, "post", url},
                       [&](App& starting) { session = install_search(starting); });
  ASSERT_TRUE(app);
  SearchPageControls controls(app->main_window());
  headless::type_text(app->main_window(), gbk("编辑框3"), "old");
  headless::click(app->main_window(), gbk("按钮1"));
  // Spins until the old search's first pass is held at the server, so the new search starts while
  // the old worker is still waiting.
  while (server_->requests().size() < 2)  // the notice page and the old search's first pass
    std::this_thread::yield();
  headless::type_text(app->main_window(), gbk("编辑框3"), "new");
  headless::click(app->main_window(), gbk("按钮1"));
  held.unlock();
  ASSERT_TRUE(app->wait_for_workers(20000));
  // Only the new search's 20 rows show, numbered 1 to 20 from host h; the old worker's rows were
  // dropped by the generation check though its requests went on.
  ASSERT_EQ(controls.results.row_count(), 20);
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(controls.results.cell(n, 0), std::to_string(n + 1));
  EXPECT_EQ(controls.results.cell(0, 2), "http://h/s/0");
  // The server uses the query as the count text, so the label shows the new search's filter and
  // keyword.
  EXPECT_EQ(controls.status_label.text(), "site%3apan.baidu.com+new");
  EXPECT_EQ(session->search_first, 11);
}

TEST_F(SearchTest, PagesArrivingAfterTheMainWindowClosedWriteNothing) {
  std::mutex gate;
  std::unique_lock held(gate);
  answer([&](int first) {
    std::lock_guard wait(gate);
    return full_page(first);
  });
  controls_->status_label.set_text("before");
  headless::type_text(app_->main_window(), gbk("编辑框3"), "x");
  headless::click(app_->main_window(), gbk("按钮1"));
  while (firsts().empty())  // the first pass is on its way
    std::this_thread::yield();
  app_->main_window().mark_closed();  // as the program does when its event loop ends
  held.unlock();
  ASSERT_TRUE(app_->wait_for_workers(20000));
  EXPECT_EQ(firsts(), (std::vector<int>{0, 11}));  // the worker went on; its writes did not
  EXPECT_EQ(controls_->results.row_count(), 0);
  EXPECT_EQ(controls_->status_label.text(), "before");
}

TEST_F(SearchTest, EveryPassSendsTheKeywordOfItsClick) {
  std::mutex gate;
  std::unique_lock held(gate);
  answer([&](int first) {
    std::lock_guard wait(gate);
    return full_page(first);
  });
  headless::type_text(app_->main_window(), gbk("编辑框3"), "first");
  headless::click(app_->main_window(), gbk("按钮1"));
  while (firsts().empty())
    std::this_thread::yield();
  // Typed while pass 1 is held; the worker's query was copied at the click, so pass 2 still sends
  // "first".
  headless::type_text(app_->main_window(), gbk("编辑框3"), "typed later");
  held.unlock();
  ASSERT_TRUE(app_->wait_for_workers(20000));
  for (const testing::Request& r : server_->requests()) {
    if (r.target.starts_with("/search")) {
      EXPECT_TRUE(query_of(r.target).ends_with("+first")) << r.target;
    }
  }
}

}  // namespace
}  // namespace vexlune
