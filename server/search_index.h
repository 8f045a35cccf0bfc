#pragma once
// The share-link search's own index: the links of both catalogs and the board's groups, in an
// FTS5 table with the trigram tokenizer, so that Chinese substrings match without a word
// splitter.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/sqlite_db.h"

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
  SearchIndex(const std::string& db_path, bool create);

  // Replaces every link of `source` ("baiduyun", "360yunpan", "board:17") in one transaction.
  void replace_source(std::string_view source, const std::vector<IndexedLink>& links);
  void add(std::string_view source, const IndexedLink& link);
  void remove_source(std::string_view source);
  // Titles holding `keyword` (ASCII case ignored) whose host is `host` or lies under it (any
  // host when empty). Keywords under three characters, which trigrams cannot match, are looked
  // for by a scan.
  SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset,
                    int limit);

 private:
  std::mutex mutex_;
  Database db_;
  bool schema_;
  Statement insert_, remove_, match_rows_, match_count_, scan_rows_, scan_count_;
};

}  // namespace vexlune::server
