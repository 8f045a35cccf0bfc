#pragma once
// The share-link search's own index: the links of both catalogs and the board's groups, each
// under the source it came from. The search page and the board see only this interface.

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexlune::server {

struct IndexedLink {
  std::string title;  // UTF-8
  std::string link;
};

struct SearchHits {
  std::int64_t total = 0;
  std::vector<IndexedLink> links;  // the asked window of the hits, in index order
};

// The host of an "http://host[:port]/..." link, lower case, without the port.
std::string link_host(std::string_view link);

// A search that ran out of its time.
struct SearchTimeout : std::runtime_error {
  SearchTimeout() : std::runtime_error("the search ran out of time") {}
};

class SearchIndex {
 public:
  virtual ~SearchIndex() = default;
  // Replaces every link of `source` ("baiduyun", "360yunpan", "board:17") in one transaction.
  virtual void replace_source(std::string_view source, const std::vector<IndexedLink>& links) = 0;
  virtual void add(std::string_view source, const IndexedLink& link) = 0;
  virtual void remove_source(std::string_view source) = 0;
  // Every source that has links, for the start-up check of the board's rows.
  virtual std::vector<std::string> sources() = 0;
  // Titles holding `keyword` (ASCII case ignored) whose host is `host` or lies under it (any
  // host when empty), in the order they were added; none for an empty keyword. Keywords of any
  // length are looked up in an index, never by reading every title. Throws SearchTimeout once
  // `deadline` has passed, however the store stops its query.
  virtual SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset,
                            int limit,
                            std::chrono::steady_clock::time_point deadline =
                                std::chrono::steady_clock::time_point::max()) = 0;
};

class Database;

// The index as an FTS5 table with the trigram tokenizer, so that Chinese substrings match
// without a word splitter, beside one of single characters and pairs for shorter keywords; it
// may share its connection with the board. Creates the tables, and fills the second where it
// lags behind the first (a database from before it existed).
std::unique_ptr<SearchIndex> open_sqlite_search_index(std::shared_ptr<Database> db);

// The same index read through a connection of its own that only reads, so that searches run
// beside the board's writes (WAL) instead of waiting for its connection. The tables must exist.
std::unique_ptr<SearchIndex> open_sqlite_search_reader(const std::string& db_path);

}  // namespace vexlune::server
