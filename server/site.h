#pragma once
// The site folder: static files under www/ (what any web server or CDN can serve), the
// database beside it.
//   DIR/www/baiduyun/yunN.txt, DIR/www/360yunpan/N.txt   catalog files (GBK)
//   DIR/www/s/blog_ID.html                                notice page
//   DIR/www/posters/, DIR/www/vexlune0/vexlune.jpg        posters, board poster
//   DIR/vexlune.db                                        board, requests, search index

#include <filesystem>
#include <string>
#include <string_view>

namespace vexlune::server {

struct SiteCatalog {
  std::string_view name;         // on the command line: "baiduyun", "360yunpan"
  std::string_view path_prefix;  // file N is path_prefix + N + ".txt"
};

inline constexpr SiteCatalog SITE_CATALOGS[] = {{"baiduyun", "/baiduyun/yun"},
                                                {"360yunpan", "/360yunpan/"}};
// The program reads files 1 to 100; every number is written, the unused ones empty, so that a
// plain web server answers them as the program expects.
inline constexpr int CATALOG_FILE_NUMBERS = 100;
inline constexpr int MOVIES_PER_FILE = 1000;

inline constexpr std::string_view BOARD_POSTER_PATH = "/vexlune0/vexlune.jpg";

struct SitePaths {
  std::filesystem::path root;
  std::filesystem::path www() const { return root / "www"; }
  std::filesystem::path database() const { return root / "vexlune.db"; }
  // A URL path ("/360yunpan/3.txt") inside www/.
  std::filesystem::path file(std::string_view url_path) const {
    return www() / std::string(url_path.substr(1));
  }
};

const SiteCatalog* find_catalog(std::string_view name);
std::string catalog_file_path(const SiteCatalog& catalog, int number);

// "/s/blog_" + id + ".html" for the notice post the program was built with.
std::string notice_page_path(std::string_view post_id);

}  // namespace vexlune::server
