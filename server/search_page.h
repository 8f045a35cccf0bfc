#pragma once
// "/search?q=…&first=N": result pages over the server's own index, in the layout the program's
// share-link search reads (count, entries, the no-result text, the paging words).

#include "server/http_types.h"
#include "server/searches.h"

namespace vexlune::server {

inline constexpr int RESULTS_PER_PAGE = 10;
inline constexpr std::size_t MAX_KEYWORD_CHARS = 100;

struct SearchQuery {
  std::string host;        // from a leading "site:" filter, lower case; empty for none
  std::string keyword;     // UTF-8
  std::int64_t first = 1;  // 1-based number of the first result
};

// "q" is "site:" host, a space ("+"), then the keyword; "first" below 1 counts as 1.
SearchQuery parse_search_query(std::string_view query);

// The page of a search's outcome: its results, or 503 when it ran out of time or failed.
HttpResponse result_page(const SearchQuery& query, const SearchOutcome& outcome);

class SearchPage {
 public:
  explicit SearchPage(Searches& searches) : searches_(searches) {}
  // GET and HEAD only. A keyword with a control character (a NUL, say) is refused with 400;
  // the search itself runs on a search thread, and a full queue is 503 at once.
  HttpResponse handle(const HttpRequest& request);

 private:
  Searches& searches_;
};

}  // namespace vexlune::server
