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

// Movies written to each numbered catalog file; every number up to CATALOG_FILE_COUNT is
// written, the unused ones empty, so that a plain web server answers them as the program expects.
inline constexpr int MOVIES_PER_FILE = 1000;

struct SitePaths {
  std::filesystem::path root;
  std::filesystem::path www() const { return root / "www"; }
  std::filesystem::path database() const { return root / "vexlune.db"; }
  // A URL path ("/360yunpan/3.txt") inside www/.
  std::filesystem::path file(std::string_view url_path) const {
    return www() / std::string(url_path.substr(1));
  }
};

// "/s/blog_" + id + ".html" for the notice post the program was built with.
std::string notice_page_path(std::string_view post_id);

}  // namespace vexlune::server
