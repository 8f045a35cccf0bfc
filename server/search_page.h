#pragma once
// "/search?q=…&first=N": result pages over the server's own index, in the layout the program's
// share-link search reads (count, entries, the no-result text, the paging words).

#include "server/http_types.h"

namespace vexlune::server {

class SearchIndex;

inline constexpr int RESULTS_PER_PAGE = 10;
inline constexpr std::size_t MAX_KEYWORD_CHARS = 100;

struct SearchQuery {
  std::string host;        // from a leading "site:" filter, lower case; empty for none
  std::string keyword;     // UTF-8
  std::int64_t first = 1;  // 1-based number of the first result
};

// "q" is "site:" host, a space ("+"), then the keyword; "first" below 1 counts as 1.
SearchQuery parse_search_query(std::string_view query);

HttpResponse search_page(SearchIndex& index, const HttpRequest& request);

}  // namespace vexlune::server
