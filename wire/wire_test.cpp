// The strings both sides of the wire must agree on, as literal bytes: a constant changed on
// one side only, or changed at all, fails here.

#include <gtest/gtest.h>

#include "text/codepage.h"
#include "wire/board.h"
#include "wire/catalog_file.h"
#include "wire/search_page.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

// The Baidu set puts "yun" before the file number and the 360 set uses the bare number; a name
// that only partly matches a set gives nullptr.
TEST(Wire, CatalogFilesAndLabels) {
  EXPECT_EQ(catalog_file_path(BAIDU_CATALOG_FILES, 7), "/baiduyun/yun7.txt");
  EXPECT_EQ(catalog_file_path(CLOUD360_CATALOG_FILES, 100), "/360yunpan/100.txt");
  EXPECT_EQ(find_catalog_files("360yunpan"), &CATALOG_FILE_SETS[1]);
  EXPECT_EQ(find_catalog_files("yun"), nullptr);
  EXPECT_EQ(CATALOG_FILE_COUNT, 100);
  // GBK bytes of 电影名字：, 影片资源：, 类型：, 是否高清：, 影片介绍：, 海报：
  const std::array<std::string, CATALOG_COLUMNS> labels{"\xB5\xE7\xD3\xB0\xC3\xFB\xD7\xD6\xA3\xBA",
                                                        "\xD3\xB0\xC6\xAC\xD7\xCA\xD4\xB4\xA3\xBA",
                                                        "\xC0\xE0\xD0\xCD\xA3\xBA",
                                                        "\xCA\xC7\xB7\xF1\xB8\xDF\xC7\xE5\xA3\xBA",
                                                        "\xD3\xB0\xC6\xAC\xBD\xE9\xC9\xDC\xA3\xBA",
                                                        "\xBA\xA3\xB1\xA8\xA3\xBA"};
  // The labels must match these bytes in this order, one for each catalog column.
  EXPECT_EQ(catalog_labels(), labels);
  const std::vector<CatalogMovie> movie{{"N", "L", "T", "H", "P", "I"}};
  // The expected text shows that intro is written before poster, that both are closed by five bars
  // and every other field by one, and that the movie ends with CRLF.
  EXPECT_EQ(catalog_file_text(movie, 0, 1), labels[0] + "N|" + labels[1] + "L|" + labels[2] + "T|" +
                                                labels[3] + "H|" + labels[4] + "I|||||" +
                                                labels[5] + "P|||||\r\n");
}

// The request paths and bodies are pinned as literal bytes, because the board server matches them
// exactly.
TEST(Wire, BoardRequests) {
  EXPECT_EQ(BOARD_PATH, "/liuyan/post.php");
  EXPECT_EQ(BOARD_POSTER_PATH, "/vexlune0/vexlune.jpg");
  EXPECT_EQ(set_nickname_body("AB"), "gn=setnn&nickname=%E5%90%8D%E5%AD%97AB");
  EXPECT_EQ(publish_body("n", "a", "i"),
            "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9An%0A%E5%9C%B0%E5%9D%80%EF%BC%9Aa"
            "%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D%EF%BC%9Ai%0A%0A");
  EXPECT_EQ(list_body(-3), "gn=listnew&lastid=-3");
  // A publish message is three labelled lines followed by a blank line, the same shape
  // publish_body encodes.
  const auto message = read_publish_message("群名字：n\n地址：a\n群介绍：i\n\n");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->name + message->address + message->intro, "nai");
  // Without the address line, no message is read.
  EXPECT_FALSE(read_publish_message("群名字：n\n群介绍：i\n\n"));
}

TEST(Wire, BoardReplies) {
  const std::string published =
      "[1,\"\\u7559\\u8a00\\u6210\\u529f\\uff0c\\u8bf7\\u8010\\u5fc3\\u7b49\\u5f85\\u5c0fqyx\\u7684"
      "\\u52a0\\u8f7d...\"]";
  EXPECT_EQ(published_reply(), published);
  EXPECT_TRUE(publish_succeeded(published));
  const std::string empty = "[\"0\",\"\\u9519\\u8bef\\u63d0\\u793a\"]";
  EXPECT_EQ(list_empty_reply(), empty);
  EXPECT_TRUE(list_is_empty(empty));
  // The refusal text is read back converted to GBK.
  EXPECT_EQ(refusal_message(refusal_reply("太长")), gbk("太长"));
  EXPECT_EQ(nickname_reply("名字A"), "[1,\"\\u540d\\u5b57A\"]");
  EXPECT_TRUE(nickname_accepted(nickname_reply("名字A")));

  // One entry is passed as a span of size one; the number 12 given to list_reply is the newest id
  // that list_newest_id must find.
  const PostedEntry entry{"2026-12-12 16:05:09", "名字群", "群", "http://x/?a=1", "介绍"};
  const std::string list = list_reply(12, {&entry, 1});
  EXPECT_EQ(
      list,
      "[1,[12,[\"<h2>2026-12-12 16:05:09 \\u540d\\u5b57\\u005cu7fa4<\\/h2><p>"
      "\\u7fa4\\u540d\\u5b57\\uff1a\\u005cu7fa4<br\\/>\\u5730\\u5740\\uff1a"
      "http:\\/\\/x\\/?a=1<br\\/>\\u7fa4\\u4ecb\\u7ecd\\uff1a\\u005cu4ecb\\u005cu7ecd<br\\/><br\\/>"
      "<\\/p>\"]]]");
  EXPECT_EQ(list_newest_id(list), 12);
  // Reading converts the group name and intro to GBK and leaves the post time and address
  // unchanged.
  const std::vector<BoardEntry> read = read_board_entries(list);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].post_time, "2026-12-12 16:05:09");
  EXPECT_EQ(read[0].group_name, gbk("群"));
  EXPECT_EQ(read[0].group_address, "http://x/?a=1");
  EXPECT_EQ(read[0].group_intro, gbk("介绍"));
}

TEST(Wire, SearchPageMarkers) {
  // The page written for this content is read back, so the writer's and the reader's markers are
  // checked against each other.
  ResultPageContent content{"片", 11, 1, {{"影片", "http://pan.baidu.com/s/1?a=1&b=2"}}};
  const std::string page = write_result_page(content);
  // The "&" in the address is written as "&amp;"; the reader removes "amp;" and so restores it.
  for (const char* piece : {"<span class=\"sb_count\">共 11 条结果</span></li>",
                            "class=\"b_algo\"><h2><a href=\"http://pan.baidu.com/s/1?a=1&amp;b=2\" "
                            "target=\"_blank\" h=\"ID=SERP,5001.1\">影片</a></h2>",
                            "<a href=\"/search?first=11\">下一页</a>"}) {
    EXPECT_NE(page.find(piece), std::string::npos) << piece;
  }
  // With first 1 there is no previous link anywhere in the page.
  EXPECT_EQ(page.find("上一页"), std::string::npos);
  const ResultPage read = read_result_page(utf8_to_gbk(page));
  EXPECT_EQ(read.count_text, gbk("共 11 条结果"));
  ASSERT_EQ(read.results.size(), 1u);
  EXPECT_EQ(read.results[0].address, "http://pan.baidu.com/s/1?a=1&b=2");
  EXPECT_TRUE(read.has_next);
  EXPECT_FALSE(read.has_previous);

  // Words the reader takes for structure never stand in a title or the keyword as written.
  const std::string none = write_result_page({"下一页", 0, 1, {}});
  // The keyword's first character is written as a reference, so the page's bytes do not hold the
  // next-page word and the reader does not report a next page.
  EXPECT_NE(none.find("<h1>没有找到与 <strong>&#19979;一页</strong>"), std::string::npos) << none;
  EXPECT_FALSE(read_result_page(utf8_to_gbk(none)).has_next);
  EXPECT_TRUE(read_result_page(utf8_to_gbk(none)).no_result);
}

// SHARE_HOSTS must keep the order in which the search page tests its radio buttons, which is not
// the numeric order of their names.
TEST(Wire, ShareHosts) {
  const std::pair<const char*, const char*> hosts[] = {{"单选框1", "pan.baidu.com"},
                                                       {"单选框3", "www.qiannao.com"},
                                                       {"单选框4", "fenxiang.qq.com"},
                                                       {"单选框5", "vdisk.weibo.com"},
                                                       {"单选框2", "yunpan.cn"}};
  ASSERT_EQ(SHARE_HOSTS.size(), std::size(hosts));
  for (std::size_t k = 0; k < SHARE_HOSTS.size(); ++k) {
    EXPECT_EQ(SHARE_HOSTS[k].radio_button, hosts[k].first);
    EXPECT_EQ(SHARE_HOSTS[k].host, hosts[k].second);
  }
  EXPECT_EQ(BAIDU_GROUP_PAGE_PREFIX, "http://pan.baidu.com/mbox/homepage?short=");
  // The maker's address is the prefix followed by MAKER_GROUP_SHORT.
  EXPECT_EQ(maker_group_address(), "http://pan.baidu.com/mbox/homepage?short=vexlune");
}

}  // namespace
}  // namespace vexlune
