#include "server/search_page.h"

#include "server/form.h"
#include "server/log_limit.h"
#include "server/search_index.h"
#include "wire/search_page.h"

namespace vexlune::server {

SearchQuery parse_search_query(std::string_view query) {
  const auto form = parse_form(query);
  SearchQuery q;
  if (const auto it = form.find("first"); it != form.end()) {
    try {
      q.first = std::stoll(it->second);
    } catch (const std::exception&) {
      q.first = 1;
    }
  }
  if (q.first < 1) q.first = 1;
  std::string text = form.contains("q") ? form.at("q") : "";
  if (ascii_lower(text.substr(0, 5)) == "site:") {
    const std::size_t space = text.find(' ');
    q.host =
        ascii_lower(text.substr(5, space == std::string::npos ? std::string::npos : space - 5));
    text = space == std::string::npos ? "" : text.substr(space + 1);
  }
  const std::size_t begin = text.find_first_not_of(' ');
  const std::size_t end = text.find_last_not_of(' ');
  q.keyword = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
  return q;
}

HttpResponse search_page(SearchIndex& index, const HttpRequest& request) {
  const SearchQuery q = parse_search_query(request.query);
  SearchHits hits;
  const bool usable = is_utf8(q.keyword) && utf8_length(q.keyword) <= MAX_KEYWORD_CHARS;
  if (usable) {
    try {
      hits = index.search(q.keyword, q.host, q.first - 1, RESULTS_PER_PAGE);
    } catch (const std::exception& e) {
      log_line(std::string("search: ") + e.what());
    }
  }
  ResultPageContent content{usable ? q.keyword : "", hits.total, q.first, {}};
  content.results.reserve(hits.links.size());
  for (IndexedLink& hit : hits.links)
    content.results.push_back({std::move(hit.title), std::move(hit.link)});
  return text_response(200, write_result_page(content), "text/html; charset=utf-8");
}

}  // namespace vexlune::server
