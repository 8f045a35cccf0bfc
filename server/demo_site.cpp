/*
 * Builds a demo site from fixed word tables and a seeded generator, so the same base URL always
 * yields the same files. demo_movies draws each movie's name, link, type, HD note, poster and
 * introduction from Random in one fixed order. write_demo_site opens the database, then writes the
 * posters, both catalogs with their search index, the notice page, the advertisement pages and the
 * home page, each through replace_file.
 */
#include "server/demo_site.h"

#include <array>
#include <cstdint>

#include "server/board_store.h"
#include "server/jpeg_encode.h"
#include "server/request_store.h"
#include "server/search_index.h"
#include "server/sqlite_db.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune::server {
namespace {

constexpr std::string_view CN_FIRST[] = {"星际", "迷雾", "长夜", "归途", "风暴", "孤岛", "暗流",
                                         "黎明", "追踪", "回声", "深海", "边境", "狂花", "无间",
                                         "山河", "烈日", "雪国", "月光", "逆行", "破晓", "青春",
                                         "江湖", "少年", "幻城", "天机", "龙门", "浮生", "白夜"};
constexpr std::string_view CN_SECOND[] = {"之城", "行动", "计划",   "往事", "密码", "传说",
                                          "日记", "迷踪", "风云",   "特工", "奇缘", "档案",
                                          "危机", "之旅", "狂想曲", "猎人", "客栈", "大劫案"};
constexpr std::string_view EN_FIRST[] = {"Silent", "Crimson", "Last",   "Hidden",   "Broken",
                                         "Golden", "Wild",    "Frozen", "Electric", "Distant"};
constexpr std::string_view EN_SECOND[] = {"Harbor", "Horizon", "Signal", "Garden", "River",
                                          "Empire", "Voyage",  "Echo",   "Summer", "Frontier"};
constexpr std::string_view TYPES[] = {"动作",      "喜剧",      "爱情",      "科幻",
                                      "动画",      "悬疑",      "恐怖",      "纪录片",
                                      "剧情/犯罪", "战争/历史", "动作/冒险", "家庭/儿童"};
constexpr std::string_view HD_NOTES[] = {"高清", "超清1080P", "标清", "是", "否", "720P"};
constexpr std::string_view PLACES[] = {"上海", "香港", "北京", "重庆",
                                       "东京", "纽约", "巴黎", "西北小镇"};
constexpr std::string_view SLOT_TEXTS[] = {
    "片库每日更新", "本周热门电影", "高清电影合集", "经典老片重温", "动画片专区", "纪录片精选",
    "求片请点这里", "群分享指南",   "新片预告",     "使用帮助",     "常见问题",   "联系我们"};

// A small deterministic generator: the demo is the same on every machine.
struct Random {
  std::uint64_t state;
  // Each call steps a 64-bit linear congruential sequence and returns its top 31 bits. pick takes
  // that number modulo the table's length, for example next() % 12 for TYPES.
  std::uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  template <typename T, std::size_t N>
  std::string_view pick(const T (&items)[N]) {
    return items[next() % N];
  }
};

std::string share_code(Random& r, int length) {
  static constexpr std::string_view ALPHABET =
      "0123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string code;
  // Each character costs one draw, so a longer code shifts every later value from the same
  // generator.
  for (int k = 0; k < length; ++k)
    code.push_back(ALPHABET[r.next() % ALPHABET.size()]);
  return code;
}

// The 360 catalog also carries files kept on the three smaller services, so that every site
// filter of the search finds something.
std::string demo_link(const CatalogFiles& catalog, Random& r, int k) {
  // Every baiduyun link uses BAIDU_SHARE_HOST. The other catalog spreads its links by movie index:
  // for k from 0 to 9, k = 7, 8 and 9 go to SHARE_HOSTS 1, 2 and 3 and the other seven go to the
  // 360 host, so k = 17 takes SHARE_HOSTS[1].
  if (catalog.name == "baiduyun") {
    return "http://" + std::string(BAIDU_SHARE_HOST.host) + "/s/1" + share_code(r, 7);
  }
  switch (k % 10) {
    case 7:
      return "http://" + std::string(SHARE_HOSTS[1].host) + "/space/file/vexlune/share/" +
             share_code(r, 8) + ".html";
    case 8:
      return "http://" + std::string(SHARE_HOSTS[2].host) + "/x/" + share_code(r, 8);
    case 9:
      return "http://" + std::string(SHARE_HOSTS[3].host) + "/s/" + share_code(r, 9);
    default:
      return "http://" + std::string(CLOUD360_SHARE_HOST.host) + "/Q" + share_code(r, 9);
  }
}

std::string demo_name(Random& r, int k) {
  std::string name;
  // Every fourth movie, k = 3, 7, 11 and so on, gets an English name; the rest get two Chinese
  // halves.
  if (k % 4 == 3) {
    name = std::string(r.pick(EN_FIRST)) + " " + std::string(r.pick(EN_SECOND));
  } else {
    name = std::string(r.pick(CN_FIRST)) + std::string(r.pick(CN_SECOND));
  }
  // Three of the eight endings are empty, so most names carry no sequel mark. The year follows in
  // full-width brackets, and 1985 + next() % 30 gives 1985 to 2014.
  static constexpr std::string_view SEQUELS[] = {"",  "",       "",    "2",
                                                 "3", "：前传", " II", "（导演剪辑版）"};
  name += r.pick(SEQUELS);
  return name + "（" + std::to_string(1985 + static_cast<int>(r.next() % 30)) + "）";
}

std::string demo_intro(Random& r, const std::string& name) {
  // The entities and the written-out "\n\n\t" are what real introductions carry and what the
  // program cleans away.
  std::string intro = "&ldquo;" + name + "&rdquo;讲述了发生在" + std::string(r.pick(PLACES)) +
                      "的故事&mdash;&mdash;一位" +
                      (r.next() % 2 ? std::string("退休警探") : std::string("年轻画家")) +
                      "卷入了一场意想不到的风波&hellip;";
  intro += "\\n\\n\\t";
  // The running time is 80 to 149 minutes. The rating is 5.0 to 9.9, with 5 + next() % 5 and
  // next() % 10 giving its two digits.
  intro += "导演&middot;编剧：虚构影业。片长" + std::to_string(80 + r.next() % 70) + "分钟，";
  intro += "豆瓣评分" + std::to_string(5 + r.next() % 5) + "." + std::to_string(r.next() % 10) +
           "。本片为演示数据，所有情节与人物均为虚构。";
  return intro;
}

}  // namespace

std::vector<CatalogMovie> demo_movies(const CatalogFiles& catalog, const std::string& base_url,
                                      int count) {
  // Each catalog has its own fixed seed, so the two catalogs differ from each other but not
  // between runs.
  Random r{catalog.name == "baiduyun" ? 20140501ULL : 20140818ULL};
  std::vector<CatalogMovie> movies;
  movies.reserve(count);
  // The draws happen in this order for every movie; reordering these fields, or adding a draw,
  // changes the movies from that point on.
  for (int k = 0; k < count; ++k) {
    CatalogMovie m;
    m.name = demo_name(r, k);
    m.link = demo_link(catalog, r, k);
    m.type = r.pick(TYPES);
    m.hd_flag = r.pick(HD_NOTES);
    // Poster numbers run from 1 to DEMO_POSTERS, matching the files that write_demo_site draws.
    m.poster_url = base_url + "/posters/" + std::to_string(1 + r.next() % DEMO_POSTERS) + ".jpg";
    m.intro = demo_intro(r, m.name);
    movies.push_back(std::move(m));
  }
  return movies;
}

std::string demo_notice_page(const std::string& base_url) {
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vexlune公告</title></head>"
      "<body><div class=\"articalContent\">\n"
      "<P>版本号=3</P>\n<P>更新内容=Vexlune资源器已是最新版本。</P>\n"
      "<P>状态条=欢迎使用Vexlune资源器，片库每日更新！</P>\n<P>官方网站=" +
      base_url + "/</P>\n";
  // Slot k names the page /ads/k.html, which write_demo_site writes, with SLOT_TEXTS[k - 1] as its
  // text. Both loops stop at 12, the length of SLOT_TEXTS.
  for (int k = 1; k <= 12; ++k) {
    const std::string n = std::to_string(k);
    page += "<P>广告位" + n + "=<span style=\"font-size:12px;\">" + base_url + "/ads/" + n +
            ".html</span></P>\n<P>广告位文字" + n + "=<span style=\"color:#c00;font-size:12px;\">" +
            std::string(SLOT_TEXTS[k - 1]) + "</span></P>\n";
  }
  return page + "</div></body></html>\n";
}

void create_database(const SitePaths& site) {
  // Opens the database and the board, search index and request stores on one shared handle.
  // import-catalog also calls this before writing a catalog.
  const auto db = std::make_shared<Database>(site.database().string(), true);
  open_sqlite_board(db);
  open_sqlite_search_index(db);
  open_sqlite_requests(db);
}

void index_catalog(const SitePaths& site, const CatalogFiles& catalog,
                   const std::vector<CatalogMovie>& movies) {
  // Only each movie's name and link go into the index, under the catalog's name, through
  // replace_source.
  std::vector<IndexedLink> links;
  links.reserve(movies.size());
  for (const CatalogMovie& m : movies)
    links.push_back({m.name, m.link});
  open_sqlite_search_index(std::make_shared<Database>(site.database().string(), true))
      ->replace_source(catalog.name, links);
}

void write_demo_site(const SitePaths& site, const std::string& base_url,
                     const std::string& notice_post) {
  std::filesystem::create_directories(site.www());
  create_database(site);
  for (int k = 0; k < DEMO_POSTERS; ++k) {
    // Most at the picture box's own size, some larger, which the box scales down.
    const bool large = k % 3 == 2;
    replace_file(site.file("/posters/" + std::to_string(k + 1) + ".jpg"),
                 encode_jpeg(draw_poster(k, large ? 256 : 128, large ? 288 : 144)));
  }
  replace_file(site.file(BOARD_POSTER_PATH), encode_jpeg(draw_poster(99, 128, 144)));
  // Each catalog is written before it is indexed, the same order import-catalog uses.
  for (const CatalogFiles& catalog : CATALOG_FILE_SETS) {
    const std::vector<CatalogMovie> movies = demo_movies(catalog, base_url);
    write_catalog(site, catalog, movies);
    index_catalog(site, catalog, movies);
  }
  replace_file(site.file(notice_page_path(notice_post)), demo_notice_page(base_url));
  for (int k = 1; k <= 12; ++k) {
    replace_file(site.file("/ads/" + std::to_string(k) + ".html"),
                 "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
                     std::string(SLOT_TEXTS[k - 1]) + "</title></head><body><h1>" +
                     std::string(SLOT_TEXTS[k - 1]) +
                     "</h1><p>Vexlune演示站点的一页。</p></body></html>\n");
  }
  replace_file(site.file("/index.html"),
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vexlune</title></head>"
               "<body><h1>Vexlune资源器</h1><p><a href=\"/uyan.html\">求片通道</a></p>"
               "</body></html>\n");
}

}  // namespace vexlune::server
