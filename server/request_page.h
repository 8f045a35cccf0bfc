#pragma once
// "/uyan.html": the film-request page the program's request tab shows. GET lists the latest
// requests under a form; POST stores one and sends the browser back to the list.

#include <set>
#include <string>

#include "server/http_types.h"
#include "server/publish_limit.h"
#include "server/request_store.h"

namespace vexlune::server {

inline constexpr std::size_t MAX_REQUEST_TITLE_CHARS = 100;
inline constexpr std::size_t MAX_REQUEST_NOTE_CHARS = 300;
inline constexpr int REQUESTS_SHOWN = 50;

class RequestPage {
 public:
  RequestPage(RequestStore& store, int publish_limit, std::set<std::string> trusted_proxies);
  HttpResponse handle(const HttpRequest& request);

 private:
  HttpResponse page(int status, std::string_view message);

  RequestStore& store_;
  PublishLimit limit_;
  std::set<std::string> trusted_;
};

}  // namespace vexlune::server
