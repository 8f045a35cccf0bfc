// The share-link search through the real server, its pages read with the markers and routines
// the program's share-link search uses.

#include <gtest/gtest.h>

#include "net/fetch.h"
#include "server/board_client.h"
#include "server/demo_site.h"
#include "server/form.h"
#include "server/search_index.h"
#include "server/sqlite_db.h"
#include "testing/server_process.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"
#include "wire/share_hosts.h"

namespace vexlune::server {
namespace {

using testing::ServerProcess;
using testing::TempDir;

// What the program's scraping gets from one page; titles and links are kept in GBK, as the program
// sees them.
struct ResultPage {
  bool no_result = false;
  std::string count;
  std::vector<std::pair<std::string, std::string>> rows;  // title, address (GBK)
  bool next = false, previous = false;
};

// One pass of the program's scraping over the page the server answers.
ResultPage scrape(const std::string& server, std::string_view filter, const std::string& keyword,
                  int first) {
  // The keyword is sent as GBK, URL-encoded, and the page is converted to GBK, so every marker
  // below is also compared in GBK.
  const std::string page = utf8_to_gbk(fetch_url(server + "/search?q=" + std::string(filter) +
                                                 url_encode(utf8_to_gbk(keyword), true, true) +
                                                 "&first=" + std::to_string(first)));
  ResultPage r;
  r.count = text_between(page, "<span class=\"sb_count\">", "</span></li>");
  r.no_result = find(page, utf8_to_gbk("没有找到与")) > 0;
  std::vector<std::string> ids, links, titles;
  // Each result's id comes from its h="ID=SERP,…" attribute and then finds that result's title.
  all_texts_between(page, "h=\"ID=SERP,", "\"", ids);
  all_texts_between(page, "class=\"b_algo\"><h2><a href=\"", "\"", links);
  for (const std::string& id : ids) {
    const std::string t =
        text_between(page, "target=\"_blank\" h=\"ID=SERP," + id + "\">", "</a></h2>");
    if (!t.empty()) titles.push_back(t);
  }
  // Links and titles are paired by position, up to the shorter list.
  for (std::size_t k = 0; k < links.size() && k < titles.size(); ++k)
    r.rows.emplace_back(replace(replace(titles[k], "<strong>"), "</strong>"),
                        replace(links[k], "amp;"));
  r.next = find(page, utf8_to_gbk("下一页")) > 0;
  r.previous = find(page, utf8_to_gbk("上一页")) > 0;
  return r;
}

std::string filter_of(const ShareHost& host) {
  // The trailing "+" is the form-encoded space between the site filter and the keyword.
  return std::string(host.filter_prefix) + std::string(host.host) + "+";
}

class Search : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One demo site and one server process serve every test of the suite.
    dir_ = new TempDir;
    testing::write_demo(dir_->str(), BASE);
    server_ = new ServerProcess(dir_->str());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  // The demo movies a search should find, in index order: Baidu's catalog, then 360's.
  static std::vector<IndexedLink> expected(const std::string& keyword, std::string_view host) {
    std::vector<IndexedLink> out;
    // Matching is ASCII case-insensitive on the name and exact on the link's host, in catalog
    // order, then movie order.
    for (const CatalogFiles& catalog : CATALOG_FILE_SETS)
      for (const CatalogMovie& m : demo_movies(catalog, BASE))
        if (ascii_lower(m.name).find(ascii_lower(keyword)) != std::string::npos &&
            link_host(m.link) == host)
          out.push_back({m.name, m.link});
    return out;
  }
  static constexpr const char* BASE = "http://127.0.0.1:1";
  static TempDir* dir_;
  static ServerProcess* server_;
};

TempDir* Search::dir_ = nullptr;
ServerProcess* Search::server_ = nullptr;

TEST_F(Search, PagesReadAsTheProgramReadsThemForShortAndLongKeywords) {
  struct Case {
    std::string keyword;  // UTF-8
    const ShareHost& host;
  } cases[] = {
      {"星", SHARE_HOSTS[0]},             // one character: a scan
      {"星际", CLOUD360_SHARE_HOST},      // two: a scan
      {"星际档案", SHARE_HOSTS[0]},       // trigrams
      {"SILENT", SHARE_HOSTS[3]},         // trigrams, ASCII case ignored
      {"silent h", CLOUD360_SHARE_HOST},  // a space inside
      {"Golden", SHARE_HOSTS[1]},
      {"风", SHARE_HOSTS[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const std::vector<IndexedLink> want = expected(c.keyword, c.host.host);
    ASSERT_FALSE(want.empty());
    // first=0 is read as 1, the first page; first=11 asks for the second page, from the tenth hit.
    for (const int first : {0, 11}) {
      const ResultPage page = scrape(server_->url(), filter_of(c.host), c.keyword, first);
      const std::size_t from = first == 0 ? 0 : 10;
      // A keyword with ten matches or fewer has an empty second page, which must show the
      // no-result text.
      if (from >= want.size()) {
        EXPECT_TRUE(page.no_result);
        continue;
      }
      EXPECT_FALSE(page.no_result);
      EXPECT_NE(page.count.find(std::to_string(want.size())), std::string::npos) << page.count;
      // With 13 wanted hits, page one shows 10 and a next link; page two shows 3, no next link,
      // and a previous link.
      const std::size_t shown = std::min<std::size_t>(10, want.size() - from);
      ASSERT_EQ(page.rows.size(), shown);
      for (std::size_t k = 0; k < shown; ++k) {
        EXPECT_EQ(page.rows[k].first, utf8_to_gbk(want[from + k].title));
        EXPECT_EQ(page.rows[k].second, want[from + k].link);
      }
      EXPECT_EQ(page.next, from + shown < want.size());
      EXPECT_EQ(page.previous, first > 1);
    }
  }
}

TEST_F(Search, NothingFoundSaysSoAndOffersNoPage) {
  for (const std::string& keyword :
       {std::string("不存在的片名"), std::string("镕"), std::string("下一页")}) {
    const ResultPage page = scrape(server_->url(), filter_of(SHARE_HOSTS[0]), keyword, 0);
    EXPECT_TRUE(page.no_result) << keyword;
    EXPECT_TRUE(page.rows.empty());
    EXPECT_FALSE(page.next) << keyword;
    EXPECT_FALSE(page.previous) << keyword;
  }
  // A filter for another host finds none of Baidu's links.
  EXPECT_TRUE(scrape(server_->url(), "site%3Aexample.com+", "星际", 0).no_result);
}

TEST_F(Search, APublishedGroupCanBeFound) {
  testing::BoardClient board(server_->url());
  const std::string name = "星际影迷交流群 A&B";
  ASSERT_TRUE(testing::BoardClient::published(
      board.publish(utf8_to_gbk(name), "http://pan.baidu.com/mbox/homepage?short=star&x=1",
                    utf8_to_gbk("一起看科幻片的群"))));
  // Four characters, so this search goes by trigrams; the title's "&" comes back escaped.
  const ResultPage page = scrape(server_->url(), filter_of(SHARE_HOSTS[0]), "影迷交流", 0);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].first, utf8_to_gbk("星际影迷交流群 A&amp;B"));  // titles keep entities
  EXPECT_EQ(page.rows[0].second, "http://pan.baidu.com/mbox/homepage?short=star&x=1");
}

// Searches read through a connection of their own, which gives up at the deadline it is handed.
TEST_F(Search, AReaderStopsASearchAtItsDeadline) {
  // A read-only reader on the site's own database file, apart from the server's.
  const auto reader = open_sqlite_search_reader((dir_->path() / "vexlune.db").string());
  // A deadline already past, so the search must give up.
  const auto past = std::chrono::steady_clock::now();
  // "a" and "星" take the short-keyword index and "星际档" the trigram path, so both query paths are
  // checked for the deadline.
  for (const std::string keyword : {"a", "星", "星际档"}) {
    EXPECT_THROW(reader->search(keyword, "", 0, 10, past), SearchTimeout) << keyword;
    // The same search with no deadline given must still find rows.
    EXPECT_GT(reader->search(keyword, "", 0, 10).total, 0) << keyword;
  }
}

// A site written before short keywords had their own index gets it filled at the next start.
TEST(SearchUpgrade, AnOlderDatabaseGetsItsShortKeywordIndex) {
  TempDir dir;
  // A site with one movie titled "A", whose link the last check looks for.
  testing::write_small_site(dir.str());  // one movie, "A"
  const std::string db_path = (dir.path() / "vexlune.db").string();
  {
    const auto db = std::make_shared<Database>(db_path, false);
    open_sqlite_search_index(db);  // the tokenizer, which dropping the table needs
    db->exec("DROP TABLE search_grams");
  }
  // Starting the server opens the writing index, which creates search_grams again and refills it
  // from search_links.
  ServerProcess server(dir.str());
  // A one-character keyword, so it can only be found through the refilled short-keyword index.
  const std::string page = fetch_url(server.url() + "/search?q=a");
  EXPECT_NE(page.find("http://pan.baidu.com/s/1a"), std::string::npos) << page;
}

}  // namespace
}  // namespace vexlune::server
