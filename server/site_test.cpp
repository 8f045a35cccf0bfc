// The site's static side through the real server: catalogs written by import-catalog and read
// by the program's loader, the notice page read at the program's start, posters, the request
// page.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/app.h"
#include "app/notice_page.h"
#include "app/program.h"
#include "catalog/catalog.h"
#include "catalog/install.h"
#include "image/jpeg_decode.h"
#include "net/fetch.h"
#include "net/web_request.h"
#include "platform/headless/backend.h"
#include "platform/headless/input.h"
#include "server/catalog_writer.h"
#include "testing/server_process.h"
#include "text/codepage.h"
#include "wire/catalog_file.h"

namespace vexlune::server {
namespace {

using testing::CommandResult;
using testing::read_file;
using testing::run_server_command;
using testing::ServerProcess;
using testing::TempDir;
using testing::write_file;

// One movie as a tab-separated line, fields in the header's order, with nothing in a field escaped
// or quoted.
std::string tsv_line(const CatalogMovie& m) {
  return m.name + "\t" + m.link + "\t" + m.type + "\t" + m.hd_flag + "\t" + m.poster_url + "\t" +
         m.intro + "\n";
}

std::string tsv(const std::vector<CatalogMovie>& movies) {
  std::string text = "name\tlink\ttype\thd\tposter\tintroduction\n";
  for (const CatalogMovie& m : movies)
    text += tsv_line(m);
  return text;
}

// Values that the format carries although they look like trouble.
std::vector<CatalogMovie> import_movies(int count) {
  // The movie number k picks the values, so that many different combinations are written. For k =
  // 15 the name is "Movie 15 ｜全角" (15 % 3 == 0), the type is "动作/冒险" (15 is odd), and the HD note
  // is "否" (15 % 5 == 0). The introduction carries four bars, which import accepts where the
  // refusal test shows five are refused. It also carries entities and backslash sequences written
  // out as plain text.
  std::vector<CatalogMovie> movies;
  for (int k = 1; k <= count; ++k) {
    const std::string n = std::to_string(k);
    // The poster URLs are only compared as text in the loader test and are never fetched.
    movies.push_back(
        {k % 3 ? "电影" + n + " <A&B> \"引\" 'q'" : "Movie " + n + " ｜全角",
         "http://pan.baidu.com/s/1x" + n, k % 2 ? "动作/冒险" : "喜剧", k % 5 ? "超清1080P" : "否",
         "http://127.0.0.1:1/posters/" + n + ".jpg",
         "介绍" + n + "：四根竖线||||不算结束，&amp;保留，&ldquo;引号&rdquo;去掉\\n\\n\\t。"});
  }
  return movies;
}

// Starts the program headless, using one server URL for every endpoint, and waits for its startup
// workers. app is declared after backend, so it is destroyed before the backend it was started on.
// The destructor waits for the workers first.
struct StartedApp {
  explicit StartedApp(const std::string& url) {
    // start_app may return null. Each test asserts on app before using it, and neither the
    // constructor nor the destructor touches a null app.
    app = start_app(backend, Endpoints{url, url, VEXLUNE_NOTICE_POST, url}, install_catalog);
    if (app) app->wait_for_workers(20000);
  }
  ~StartedApp() {
    if (!app) return;
    app->wait_for_workers(20000);
  }
  ui::Window& main() { return app->main_window(); }
  void load(const Catalog& catalog) {
    // Selecting the catalog's page on the tab control starts its load. The longer wait covers
    // fetching all of that catalog's files.
    headless::select_page(main(), gbk("选择夹1"), catalog.page);
    app->wait_for_workers(60000);
  }
  headless::HeadlessBackend backend;
  std::shared_ptr<App> app;
};

TEST(Site, TheLoaderReadsWhatImportWrote) {
  TempDir dir, lists;
  // With MOVIES_PER_FILE = 1000, the 2100 movies fill yun1 and yun2 with 1000 each and yun3 with
  // the remaining 100. This checks that rows from more than one file join up.
  const std::vector<CatalogMovie> movies = import_movies(2100);
  write_file(lists.path() / "list.tsv", tsv(movies));
  const CommandResult r = run_server_command(
      {"import-catalog", "baiduyun", (lists.path() / "list.tsv").string(), dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The command's output must name the count it imported.
  EXPECT_NE(r.out.find("2100"), std::string::npos);

  ServerProcess server(dir.str());
  StartedApp program(server.url());
  ASSERT_TRUE(program.app);
  program.load(BAIDU_CATALOG);
  ui::ListView& rows = program.app->controls().catalog_pages[PAGE_BAIDU].list;
  // Every movie arrives as a row, in list order, so row k holds movies[k].
  ASSERT_EQ(rows.row_count(), 2100);
  // Every seventh row is checked cell by cell, 300 rows in all. Each expected cell is the GBK form
  // of the field, and the introduction is passed through clean_intro as the program shows it.
  for (int k = 0; k < 2100; k += 7) {
    const CatalogMovie& m = movies[k];
    const std::vector<std::string> expected = {gbk(m.name),       gbk(m.link),
                                               gbk(m.type),       gbk(m.hd_flag),
                                               gbk(m.poster_url), clean_intro(gbk(m.intro))};
    for (int column = 0; column < 6; ++column)
      EXPECT_EQ(rows.cell(k, column), expected[column]) << k << " " << column;
  }
  // find() == 0 means the status label begins with the load-complete text.
  EXPECT_EQ(program.main().control(gbk("标签8")).text().find(gbk("加载完成")), 0u);
}

TEST(Site, ImportRefusesAnUnsoundLineAndWritesNothing) {
  const CatalogMovie good = import_movies(1)[0];
  // Builds the good movie's line with one field replaced, chosen through a pointer to member.
  auto with = [&](std::string CatalogMovie::*field, std::string value) {
    CatalogMovie m = good;
    m.*field = std::move(value);
    return tsv_line(m);
  };
  using M = CatalogMovie;
  struct Case {
    std::string line;    // line 3 of the list
    std::string reason;  // part of the refusal
  } cases[] = {
      {with(&M::name, "   "), "name is empty"},
      {with(&M::link, "\u3000"), "link is empty"},
      {with(&M::name, "A|B"), "name holds \"|\""},
      {with(&M::link, "http://x/|"), "link holds \"|\""},
      {with(&M::type, "动作|"), "type holds \"|\""},
      {with(&M::hd_flag, "|"), "HD note holds \"|\""},
      {with(&M::intro, "a|||||b"), "introduction holds \"|||||\""},
      {with(&M::poster_url, "http://x/|||||.jpg"), "poster URL holds \"|||||\""},
      {with(&M::intro, "ends in a bar|"), "introduction ends with \"|\""},
      {with(&M::name, "好片类型：动作"), "name holds the label \"类型：\""},
      {with(&M::intro, "见电影名字：X"), "introduction holds the label \"电影名字：\""},
      {with(&M::poster_url, "海报：x"), "poster URL holds the label \"海报：\""},
      {with(&M::name, "表情😀"), "name holds a character GBK cannot hold"},
      {with(&M::intro, "한국어"), "introduction holds a character GBK cannot hold"},
      {with(&M::name, "bad\xff"), "name is not UTF-8"},
      {"only\tfive\tvalues\there\tx\n", "expected 6 tab-separated values, found 5"},
  };
  // A first import that succeeds gives a written folder. Every refused import afterwards must
  // leave yun1.txt byte for byte as it was.
  TempDir dir, lists;
  const auto list = (lists.path() / "list.tsv").string();
  write_file(list, tsv(import_movies(3)));
  ASSERT_EQ(run_server_command({"import-catalog", "baiduyun", list, dir.str()}).status, 0);
  const auto first_file = dir.path() / "www/baiduyun/yun1.txt";
  const std::string before = read_file(first_file);
  ASSERT_FALSE(before.empty());
  for (const Case& c : cases) {
    write_file(list,
               "name\tlink\ttype\thd\tposter\tintro\n" + tsv_line(good) + c.line + tsv_line(good));
    const CommandResult r = run_server_command({"import-catalog", "baiduyun", list, dir.str()});
    EXPECT_EQ(r.status, 1) << c.reason;
    // A refusal names the list, the line number and the reason as "PATH:3: reason".
    EXPECT_NE(r.err.find(list + ":3: " + c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << c.reason;
    EXPECT_EQ(read_file(first_file), before) << c.reason;
  }
}

TEST(Site, EveryRequestGetsAWholeOldOrAWholeNewFile) {
  // other is a scratch folder, used only to produce the bytes of the new file to compare against.
  TempDir dir, lists, other;
  const auto a = (lists.path() / "a.tsv").string(), b = (lists.path() / "b.tsv").string();
  std::vector<CatalogMovie> movies_b = import_movies(900);
  for (CatalogMovie& m : movies_b)
    m.type = "纪录片";
  write_file(a, tsv(import_movies(900)));
  write_file(b, tsv(movies_b));
  ASSERT_EQ(run_server_command({"import-catalog", "360yunpan", b, other.str()}).status, 0);
  ASSERT_EQ(run_server_command({"import-catalog", "360yunpan", a, dir.str()}).status, 0);
  const std::string old_file = read_file(dir.path() / "www/360yunpan/1.txt");
  const std::string new_file = read_file(other.path() / "www/360yunpan/1.txt");
  // If the two files were equal, the torn count could not tell a whole file from a mixed one.
  ASSERT_NE(old_file, new_file);
  ServerProcess server(dir.str());

  std::atomic<bool> done{false};
  std::atomic<int> fetched{0}, torn{0};
  // While this thread fetches in a loop, the main thread rewrites the same file four times. A body
  // equal to neither whole file means a request saw a partly written file.
  std::thread reader([&] {
    while (!done) {
      const std::string body = fetch_url(server.url() + "/360yunpan/1.txt");
      ++fetched;
      if (body != old_file && body != new_file) ++torn;
    }
  });
  // Each round replaces the file with b's content and then puts a's back, so the folder ends as it
  // began.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run_server_command({"import-catalog", "360yunpan", b, dir.str()}).status, 0);
    EXPECT_EQ(run_server_command({"import-catalog", "360yunpan", a, dir.str()}).status, 0);
  }
  done = true;
  reader.join();
  // Makes sure the reader ran at all; otherwise a torn count of zero would prove nothing.
  EXPECT_GT(fetched.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

TEST(Site, TheProgramStartsOnTheDemoSite) {
  TempDir dir;
  // The data's addresses name the server, so the demo is written once it listens; it serves
  // the files as they are on disk.
  testing::write_small_site(dir.str());
  ServerProcess demo_server(dir.str());
  const std::string url = demo_server.url();
  // write_demo is given the listening URL, so the addresses in the data point at this server.
  testing::write_demo(dir.str(), url);
  StartedApp program(url);
  ASSERT_TRUE(program.app);
  ui::Window& main = program.main();

  // The notice page: status text, twelve slots, version 3 so no prompt.
  EXPECT_EQ(main.status_bar(gbk("状态条1")).part_text(5),
            gbk("欢迎使用Vexlune资源器，片库每日更新！"));
  // Each of the AD_SLOTS slot controls is found by its number and must link to /ads/N.html on this
  // same server.
  for (int k = 1; k <= AD_SLOTS; ++k) {
    ui::Control& slot = main.control(gbk("全区广告位" + std::to_string(k) + "号"));
    EXPECT_EQ(slot.link_target(), url + "/ads/" + std::to_string(k) + ".html");
    EXPECT_FALSE(slot.text().empty()) << k;
  }
  EXPECT_TRUE(program.backend.script().message_boxes().empty());

  // Both catalogs: 2,500 movies each, over three files.
  program.load(BAIDU_CATALOG);
  program.load(CLOUD360_CATALOG);
  // Row 17 of each catalog is spot-checked. Its poster URL must begin with this server's /posters/
  // and decode as a JPEG of at least 128 by 144. Its introduction must no longer hold the &ldquo;
  // entity.
  for (const Catalog& catalog : CATALOGS) {
    ui::ListView& rows = program.app->controls().catalog_pages[catalog.page].list;
    ASSERT_EQ(rows.row_count(), 2500);
    const std::string poster = rows.cell(17, COLUMN_POSTER_URL);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(poster.rfind(url + "/posters/", 0), 0u) << poster;
    const auto picture = decode_jpeg(fetch_url(poster));
    ASSERT_TRUE(picture);
    EXPECT_GE(picture->width, 128);
    EXPECT_GE(picture->height, 144);
    EXPECT_EQ(rows.cell(17, COLUMN_INTRO).find("&ldquo;"), std::string::npos);
  }
  // The board poster is served from www/vexlune0/ and must be exactly 128 pixels wide.
  const auto board_poster = decode_jpeg(fetch_url(url + "/vexlune0/vexlune.jpg"));
  ASSERT_TRUE(board_poster);
  EXPECT_EQ(board_poster->width, 128);
}

TEST(Site, RequestPageStoresARequestAndShowsItEscaped) {
  TempDir dir;
  testing::write_small_site(dir.str());
  // --publish-limit 2 lets two requests be stored before the flood refusal begins.
  ServerProcess server(dir.str(), {"--publish-limit", "2"});
  const std::string page_url = server.url() + "/uyan.html";
  const std::string empty = fetch_url(page_url);
  EXPECT_NE(empty.find("<form method=\"post\""), std::string::npos);

  // The form body is percent-encoded UTF-8. The title holds a script tag followed by Chinese text,
  // and the note holds double quotes. The reply must show both HTML-escaped and no raw tag.
  const std::string posted = web_request(
      page_url, 1,
      "title=%3Cscript%3Ealert(1)%3C%2Fscript%3E%E6%98%9F%E9%99%85&note=%22%E5%B9%B4%E4%BB%BD%22");
  EXPECT_NE(posted.find("&lt;script&gt;alert(1)&lt;/script&gt;星际"), std::string::npos);
  EXPECT_EQ(posted.find("<script>"), std::string::npos);
  EXPECT_NE(posted.find("&quot;年份&quot;"), std::string::npos);
  EXPECT_NE(posted.find("谢谢"), std::string::npos);

  // Refused: bad UTF-8, empty, then the flood limit (one more allowed, then refused).
  EXPECT_NE(web_request(page_url, 1, "title=%FF%FE").find("UTF-8"), std::string::npos);
  EXPECT_NE(web_request(page_url, 1, "title=%20").find("不能为空"), std::string::npos);
  web_request(page_url, 1, "title=second");
  EXPECT_NE(web_request(page_url, 1, "title=third").find("太频繁"), std::string::npos);
  // The stored list holds the second request but not the refused third.
  const std::string after = fetch_url(page_url);
  EXPECT_NE(after.find("second"), std::string::npos);
  EXPECT_EQ(after.find("third"), std::string::npos);
}

TEST(Site, StaticFilesStayInsideTheSiteFolder) {
  TempDir dir;
  testing::write_small_site(dir.str());
  const auto www = dir.path() / "www";
  write_file(www / "index.html", "<html>home</html>");
  // Links that lead out of the folder, to the database and to the system's files.
  std::filesystem::create_symlink("../vexlune.db", www / "db.txt");
  std::filesystem::create_symlink("/etc", www / "etc");
  // yun2.txt becomes an absolute link to the database. It must come back as an empty 200, never
  // the database's bytes.
  std::filesystem::remove(www / "baiduyun" / "yun2.txt");
  std::filesystem::create_symlink(std::filesystem::absolute(dir.path() / "vexlune.db"),
                                  www / "baiduyun" / "yun2.txt");
  ServerProcess server(dir.str());
  struct Case {
    std::string path;
    bool found;
    bool empty;
  } cases[] = {
      {"/baiduyun/yun1.txt", true, false},
      {"/baiduyun/yun100.txt", true, true},
      {"/360yunpan/7.txt", true, true},
      {"/baiduyun/yun101.txt", false, false},
      {"/vexlune.db", false, false},
      {"/%2e%2e/vexlune.db", false, false},
      {"/baiduyun/.hidden", false, false},
      {"/baiduyun/", false, false},
      {"/", true, false},
      {"/index.html", true, false},
      {"/db.txt", false, false},
      {"/etc/hostname", false, false},
      {"/etc/passwd", false, false},
      {"/baiduyun/yun2.txt", true, true},
  };
  // Numbered catalog files inside the range, such as yun100.txt and 360yunpan/7.txt, answer empty,
  // while yun101.txt is not found. Requests for dot files, a folder URL, an encoded "..", the
  // database and links leading out of www/ all get 404. "/" answers with a body.
  for (const Case& c : cases) {
    std::string headers;
    // &headers receives the response headers, which is how the status line is read; the other
    // arguments stay empty or null.
    const std::string body = web_request(server.url() + c.path, 0, {}, nullptr, nullptr, nullptr,
                                         nullptr, false, nullptr, {}, &headers);
    // The spaces around the code keep a 200 or 404 elsewhere in the headers from matching.
    EXPECT_EQ(headers.find(c.found ? " 200 " : " 404 ") != std::string::npos, true)
        << c.path << "\n"
        << headers;
    if (c.found) {
      EXPECT_EQ(body.empty(), c.empty) << c.path;
    }
  }
}

TEST(Site, CommandLineErrorsAreOneLineAndNonZero) {
  TempDir dir;
  const std::string missing = dir.str() + "/missing";
  const std::string not_db = dir.str() + "/notdb";
  // A folder whose vexlune.db is 4096 bytes of 'x', which opening must reject as not a database.
  std::filesystem::create_directories(not_db);
  write_file(std::filesystem::path(not_db) / "vexlune.db", std::string(4096, 'x'));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{}, 2, "no command"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
      {{"serve", dir.str(), "--port", "1"}, 2, "unknown option --port"},
      {{"serve", missing}, 1, missing + ": no such folder"},
      {{"serve", dir.str()}, 1, "no site database"},
      {{"serve", not_db}, 1, "not a database"},
      {{"board", "list", not_db}, 1, "not a database"},
      {{"serve", not_db, "--listen", "nonsense"}, 2, "expected HOST:PORT"},
      {{"serve", dir.str(), "--listen", "256.1.1.1:80"}, 1, "no site database"},
      {{"demo", dir.str()}, 2, "--base-url"},
      {{"import-catalog", "youku", "x.tsv", dir.str()}, 2, "unknown catalog youku"},
      {{"import-catalog", "baiduyun", missing + ".tsv", dir.str()}, 1, "cannot read"},
      {{"board", "delete", dir.str(), "5"}, 1, "no site database"},
      {{"serve", dir.str(), "--publish-limit", "-3"}, 2, "whole number"},
  };
  for (const Case& c : cases) {
    const CommandResult r = run_server_command(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline means the message is a single line ending in a newline.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // --help is the one case here that exits with status 0.
  EXPECT_EQ(run_server_command({"--help"}).status, 0);
}

TEST(Site, APortInUseIsSaidPlainly) {
  TempDir dir;
  testing::write_small_site(dir.str());
  ServerProcess first(dir.str());
  // The port is whatever follows the last ':' of the first server's URL.
  const std::string port = first.url().substr(first.url().rfind(':') + 1);
  // A second server on the same address must exit with status 1 and say plainly that the address
  // is in use.
  const CommandResult r = run_server_command({"serve", dir.str(), "--listen", "127.0.0.1:" + port});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("127.0.0.1:" + port + " is in use"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vexlune::server
