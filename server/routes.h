#pragma once
// What the server answers: three dynamic paths from a table, everything else a file of www/.

#include <memory>
#include <set>
#include <string>

#include "server/board_handler.h"
#include "server/board_service.h"
#include "server/http_types.h"
#include "server/request_page.h"
#include "server/request_store.h"
#include "server/search_page.h"
#include "server/searches.h"
#include "server/site.h"

namespace vexlune::server {

struct ServeOptions {
  int publish_limit = DEFAULT_PUBLISH_LIMIT;
  int nickname_limit = DEFAULT_NICKNAME_LIMIT;
  std::set<std::string> trusted_proxies;
  SearchLimits search;
};

class Site {
 public:
  // Opens the site's database; throws DbError when it is missing or not a database.
  Site(const SitePaths& paths, ServeOptions options);
  ~Site();
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;
  HttpResponse handle(const HttpRequest& request);

 private:
  HttpResponse static_file(const HttpRequest& request);

  struct Route {
    std::string_view path;
    HttpResponse (Site::*handler)(const HttpRequest&);
  };
  HttpResponse board(const HttpRequest& r) { return board_handler_.handle(r); }
  HttpResponse requests(const HttpRequest& r);
  HttpResponse search(const HttpRequest& r);
  static const Route ROUTES[];

  SitePaths paths_;
  int www_fd_;  // the folder served, so that paths resolve beneath it
  Board board_;
  std::unique_ptr<RequestStore> request_store_;
  BoardHandler board_handler_;
  RequestPage request_page_;
  Searches searches_;
  SearchPage search_page_;
};

// 405 naming the methods the path takes.
HttpResponse method_not_allowed(std::string_view allowed);

// A URL path as a file below www/: percent-decoded, no "..", no hidden names; empty if unsafe.
std::string safe_file_path(std::string_view url_path);

// "/baiduyun/yun7.txt" or "/360yunpan/7.txt" with N in 1..100.
bool is_catalog_file_path(std::string_view url_path);

}  // namespace vexlune::server
