#include "catalog/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "catalog/test_fixture.h"
#include "text/codepage.h"

namespace vexlune {
namespace {

using namespace std::chrono_literals;

Movie movie(int n) {
  const std::string k = std::to_string(n);
  return {"电影" + k, "http://pan.baidu.com/s/" + k, "动作",
          "是",       "http://img/" + k + ".jpg",    "介绍" + k};
}

std::string file_of(int first, int count) {
  std::string text = gbk("== 本页资源 ==\r\n");
  for (int n = first; n < first + count; ++n)
    text += record(movie(n));
  return text;
}

ui::Control& timer(ui::Window& window) {
  return window.control(gbk("时钟1"));
}

TEST_F(CatalogTest, ReadsFilesInOrderUntilOneComesBackEmpty) {
  serve_files({{"/baiduyun/yun1.txt", file_of(1, 2)},
               {"/baiduyun/yun2.txt", file_of(3, 1)},
               // A NUL ends the text: the record behind it is not read.
               {"/baiduyun/yun3.txt", file_of(4, 2) + std::string(1, '\0') + file_of(90, 1)},
               {"/baiduyun/yun4.txt", ""},
               {"/baiduyun/yun5.txt", file_of(99, 1)}});
  start();
  load(BAIDU_CATALOG);

  // Files are fetched ahead, but never more than eight past the empty one, each once.
  const std::vector<int> numbers = requested_numbers("/baiduyun/yun");
  ASSERT_GE(numbers.size(), 4u);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_LE(numbers.back(), 4 + 8);
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  ui::ListView& rows = list(BAIDU_CATALOG);
  ASSERT_EQ(rows.row_count(), 5);
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(cells(rows, n - 1), row_of(movie(n))) << n;
  EXPECT_EQ(list(CLOUD360_CATALOG).row_count(), 0);
  // The timer never ticked here: the count shown is 0.
  EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("加载完成  共耗时：[ 0 ] 毫秒"));
  EXPECT_EQ(timer(main()).timer_period(), 0);
  EXPECT_EQ(app().load_timer().load_idle(), 1);
}

TEST_F(CatalogTest, AnErrorPageForEveryMissingNumberMeansExactlyOneHundredFetches) {
  serve_files({{"/360yunpan/1.txt", file_of(1, 3)}, {"/360yunpan/7.txt", file_of(4, 1)}});
  start();
  load(CLOUD360_CATALOG);

  std::vector<int> expected;
  for (int n = 1; n <= 100; ++n)
    expected.push_back(n);
  EXPECT_EQ(requested_numbers("/360yunpan/"), expected);
  EXPECT_TRUE(requested("/baiduyun/").empty());
  ASSERT_EQ(list(CLOUD360_CATALOG).row_count(), 4);
  EXPECT_EQ(cells(list(CLOUD360_CATALOG), 3), row_of(movie(4)));
  EXPECT_EQ(main().control(gbk("标签9")).text(), gbk("加载完成  共耗时：[ 0 ] 毫秒"));
  EXPECT_EQ(main().control(gbk("标签8")).text(), "");
}

TEST_F(CatalogTest, NoServerLeavesTheListEmptyAndTheTabCanStartTheLoadAgain) {
  start();  // nothing listens on the catalog port
  load(BAIDU_CATALOG);
  EXPECT_EQ(list(BAIDU_CATALOG).row_count(), 0);
  EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("加载完成  共耗时：[ 0 ] 毫秒"));
  EXPECT_EQ(app().load_timer().load_idle(), 1);
  load(BAIDU_CATALOG);  // a second click starts a second load, which finds nothing again
  EXPECT_TRUE(desktop().message_boxes().empty());
}

TEST_F(CatalogTest, RowsOfEarlyFilesAppearWhileLaterOnesAreFetchedAndTicksAreCounted) {
  serve([](const testing::Request& request) {
    testing::Response response;
    if (request.target == "/baiduyun/yun1.txt") response.body = file_of(1, 2);
    if (request.target == "/baiduyun/yun2.txt") {
      response.body = file_of(3, 1);
      response.stall = 1500ms;
    }
    return response;
  });
  start();
  headless::select_page(main(), gbk("选择夹1"), BAIDU_CATALOG.page);

  // File 1's rows are in the list while file 2 is still on its way.
  ASSERT_TRUE(headless::eventually([&] { return list(BAIDU_CATALOG).row_count() == 2; }));
  EXPECT_EQ(app().load_timer().load_idle(), 0);
  EXPECT_EQ(timer(main()).timer_period(), 1);
  EXPECT_EQ(headless::tick(main(), gbk("时钟1"), 7), 7);
  EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("正在加载电影资源  耗时  [ 7 ] 毫秒"));

  ASSERT_TRUE(app().wait_for_workers(20000));
  EXPECT_EQ(list(BAIDU_CATALOG).row_count(), 3);
  EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("加载完成  共耗时：[ 7 ] 毫秒"));
  EXPECT_EQ(app().load_timer().elapsed_ticks(), 0);
  EXPECT_EQ(headless::tick(main(), gbk("时钟1")), 0);  // stopped
}

TEST_F(CatalogTest, ClosingWithTransfersInFlightEndsThemAndJoinsTheLoader) {
  serve([](const testing::Request& r) {
    if (r.target.starts_with("/baiduyun/"))
      return testing::Response{.body = file_of(1, 5), .stall = 5min};
    return testing::Response{.status = 404};
  });
  App& app = start();
  headless::select_page(main(), gbk("选择夹1"), BAIDU_CATALOG.page);
  // Eight stalled transfers at once, and no more.
  ASSERT_TRUE(headless::eventually([&] { return requested("/baiduyun/").size() == 8; }));
  run_app(backend_, app);  // the window closes at once
  // The stalls would hold the transfers for minutes; the bound only guards against a hang.
  EXPECT_TRUE(app.wait_for_workers(20000));
  EXPECT_EQ(requested("/baiduyun/").size(), 8u);
  EXPECT_EQ(list(BAIDU_CATALOG).row_count(), 0);
}

// File 3 answers late while files 4 and 5 are long in: their rows still wait for file 3's.
TEST_F(CatalogTest, ASlowFileInTheMiddleKeepsLaterRowsBehindItsOwn) {
  serve([](const testing::Request& request) {
    testing::Response response;
    for (int n = 1; n <= 5; ++n)
      if (request.target == "/baiduyun/yun" + std::to_string(n) + ".txt")
        response.body = file_of(2 * n - 1, 2);
    if (request.target == "/baiduyun/yun3.txt") response.stall = 1500ms;
    return response;
  });
  start();
  headless::select_page(main(), gbk("选择夹1"), BAIDU_CATALOG.page);
  ASSERT_TRUE(headless::eventually(
      [&] { return requested("/baiduyun/").size() >= 6 && list(BAIDU_CATALOG).row_count() == 4; }));
  std::this_thread::sleep_for(200ms);  // files 4 and 5 are in by now, file 3 is not
  EXPECT_EQ(list(BAIDU_CATALOG).row_count(), 4);
  ASSERT_TRUE(app().wait_for_workers(20000));
  ASSERT_EQ(list(BAIDU_CATALOG).row_count(), 10);
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(cells(list(BAIDU_CATALOG), n - 1), row_of(movie(n))) << n;
}

// A connection closed without a reply reads as an empty body: the end of the catalog, even
// though later files exist and may already have been fetched.
TEST_F(CatalogTest, AClosedConnectionAtFileNEndsTheLoadAfterTheRowsBeforeIt) {
  for (int broken : {1, 3, 9}) {
    SCOPED_TRACE(broken);
    serve([broken](const testing::Request& request) {
      testing::Response response{.body = file_of(1, 1)};
      for (int n = 1; n <= 100; ++n)
        if (request.target == "/baiduyun/yun" + std::to_string(n) + ".txt")
          response.body = file_of(n, 1);
      if (request.target == "/baiduyun/yun" + std::to_string(broken) + ".txt")
        response.close_after = 0;
      return response;
    });
    start();
    load(BAIDU_CATALOG);
    ASSERT_EQ(list(BAIDU_CATALOG).row_count(), broken - 1);
    for (int n = 1; n < broken; ++n)
      EXPECT_EQ(cells(list(BAIDU_CATALOG), n - 1), row_of(movie(n)));
    EXPECT_LE(requested_numbers("/baiduyun/yun").back(), broken + 8);
    EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("加载完成  共耗时：[ 0 ] 毫秒"));
    EXPECT_EQ(app().load_timer().load_idle(), 1);
  }
}

TEST_F(CatalogTest, LoadEndsOnceTheRowLimitIsReached) {
  std::map<std::string, std::string> files;
  for (int n = 1; n <= 100; ++n)
    files["/baiduyun/yun" + std::to_string(n) + ".txt"] = file_of(2 * n - 1, 2);
  serve_files(std::move(files));
  start();
  app().start_thread([](App& a) {
    std::optional<LoadTimer::Claim> claim = a.load_timer().claim();
    ASSERT_TRUE(claim);
    load_catalog(a, BAIDU_CATALOG, std::move(*claim), 3);
  });
  ASSERT_TRUE(app().wait_for_workers(20000));
  ASSERT_EQ(list(BAIDU_CATALOG).row_count(), 3);
  EXPECT_EQ(cells(list(BAIDU_CATALOG), 2), row_of(movie(3)));
  // Files fetched ahead of the limit are dropped; the load does not go on to file 100.
  EXPECT_LT(requested("/baiduyun/").size(), 20u);
  EXPECT_EQ(main().control(gbk("标签8")).text(), gbk("加载完成  共耗时：[ 0 ] 毫秒"));
  EXPECT_EQ(app().load_timer().load_idle(), 1);
}

}  // namespace
}  // namespace vexlune
