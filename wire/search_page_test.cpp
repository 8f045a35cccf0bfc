/*
 * Tests read_result_page on pages built by the test_search_pages.h helpers or written by hand,
 * mostly converted to GBK as the program receives them. The tests check the count text, the paging
 * flags, the pairing of titles with addresses, the clean-up of markup, and pages from which
 * nothing can be read.
 */
#include "wire/search_page.h"

#include <gtest/gtest.h>

#include "text/codepage.h"
#include "wire/test_search_pages.h"

namespace vexlune {
namespace {

using testing_search::Entry;
using testing_search::entry_html;
using testing_search::result_page;

// The first entry carries strong tags and "&amp;" in its title and "&amp;" in its address, so both
// clean-up rules are checked at once.
TEST(ResultPage, ReadsCountResultsAndPaging) {
  const ResultPage read = read_result_page(utf8_to_gbk(result_page(
      "约 1,230 条结果",
      {{"5001", "http://pan.baidu.com/s/a?x=1&amp;y=2", "<strong>中文</strong> 电影 &amp; 片"},
       {"5002", "http://pan.baidu.com/s/b", "second"}},
      true, false)));
  EXPECT_EQ(read.count_text, gbk("约 1,230 条结果"));
  EXPECT_FALSE(read.no_result);
  EXPECT_TRUE(read.has_next);
  EXPECT_FALSE(read.has_previous);
  ASSERT_EQ(read.results.size(), 2u);
  // Only the markup of matched words goes from a title; an address loses each "amp;".
  EXPECT_EQ(read.results[0].title, gbk("中文 电影 &amp; 片"));
  EXPECT_EQ(read.results[0].address, "http://pan.baidu.com/s/a?x=1&y=2");
  EXPECT_EQ(read.results[1].title, "second");
}

TEST(ResultPage, PairsAddressesAndTitlesByPositionAndNeverReadsPastTheTitles) {
  // The second entry's title anchor no longer fits the marker: its address takes the third
  // title, and the last address has no title left.
  std::string page =
      "<span class=\"sb_count\">3</span></li>" + entry_html({"1", "http://a/1", "one"}) +
      "<li class=\"b_algo\"><h2><a href=\"http://a/2\" h=\"ID=SERP,2\">two</a></h2>" +
      entry_html({"3", "http://a/3", "three"});
  // The hand-written anchor has no target="_blank", so its ID is cut but no title marker names it,
  // and the titles shift by one against the addresses. The page is ASCII and is passed without
  // conversion.
  const ResultPage read = read_result_page(page);
  ASSERT_EQ(read.results.size(), 2u);
  EXPECT_EQ(read.results[0].title, "one");
  EXPECT_EQ(read.results[0].address, "http://a/1");
  EXPECT_EQ(read.results[1].title, "three");
  EXPECT_EQ(read.results[1].address, "http://a/2");
}

// None of these pages holds a count marker, or holds one with nothing in it, so count_text stays
// empty in every case.
TEST(ResultPage, PagesThatSayLittleOrNothing) {
  struct Case {
    const char* what;
    std::string page;  // UTF-8
    bool no_result, has_next, has_previous;
    std::size_t results;
  } cases[] = {
      {"an empty reply", "", false, false, false, 0},
      {"nothing found", "<p>没有找到与 <strong>x</strong> 相关的结果</p>", true, false, false, 0},
      {"only a next link", result_page("", {}, true, false), false, true, false, 0},
      {"a layout the markers no longer fit",
       "<div class=\"result\"><a href=\"http://a/1\">one</a></div>下一页上一页", false, true, true,
       0},
  };
  for (const Case& c : cases) {
    // Each page is written as UTF-8 and converted, so the paging and no-result words are found in
    // their GBK form.
    const ResultPage read = read_result_page(utf8_to_gbk(c.page));
    EXPECT_EQ(read.count_text, "") << c.what;
    EXPECT_EQ(read.no_result, c.no_result) << c.what;
    EXPECT_EQ(read.has_next, c.has_next) << c.what;
    EXPECT_EQ(read.has_previous, c.has_previous) << c.what;
    EXPECT_EQ(read.results.size(), c.results) << c.what;
  }
}

}  // namespace
}  // namespace vexlune
