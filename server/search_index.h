#pragma once
// The share-link search's own index: the links of both catalogs and the board's groups, each
// under the source it came from. The search page and the board see only this interface.

#include <cstdint>
#include <memory>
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

class SearchIndex {
 public:
  virtual ~SearchIndex() = default;
  // Replaces every link of `source` ("baiduyun", "360yunpan", "board:17") in one transaction.
  virtual void replace_source(std::string_view source, const std::vector<IndexedLink>& links) = 0;
  virtual void add(std::string_view source, const IndexedLink& link) = 0;
  virtual void remove_source(std::string_view source) = 0;
  // Titles holding `keyword` (ASCII case ignored) whose host is `host` or lies under it (any
  // host when empty), in the order they were added.
  virtual SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset,
                            int limit) = 0;
};

class Database;

// The index as an FTS5 table with the trigram tokenizer, so that Chinese substrings match
// without a word splitter; it may share its connection with the board.
std::unique_ptr<SearchIndex> open_sqlite_search_index(std::shared_ptr<Database> db);

}  // namespace vexlune::server
