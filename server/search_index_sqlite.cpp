#include "server/form.h"
#include "server/search_index.h"
#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

constexpr std::string_view SCHEMA =
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_links USING fts5("
    "title, link UNINDEXED, host UNINDEXED, source UNINDEXED, tokenize = 'trigram')";

constexpr std::string_view HOST_FILTER =
    " AND (?2 = '' OR host = ?2 OR substr(host, -length(?2) - 1) = '.' || ?2)";

// A phrase query: the keyword as one quoted string, its quotes doubled.
std::string phrase(std::string_view keyword) {
  std::string out = "\"";
  for (char c : keyword) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

std::string like_pattern(std::string_view keyword) {
  std::string out = "%";
  for (char c : keyword) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "%";
}

class SqliteSearchIndex final : public SearchIndex {
 public:
  explicit SqliteSearchIndex(std::shared_ptr<Database> db)
      : owner_(std::move(db)),
        db_(*owner_),
        schema_(init(db_)),
        insert_(db_.prepare(
            "INSERT INTO search_links(title, link, host, source) VALUES(?1, ?2, ?3, ?4)")),
        remove_(db_.prepare("DELETE FROM search_links WHERE source = ?1")),
        match_rows_(db_.prepare("SELECT title, link FROM search_links WHERE search_links MATCH ?1" +
                                std::string(HOST_FILTER) + " ORDER BY rowid LIMIT ?3 OFFSET ?4")),
        match_count_(db_.prepare("SELECT count(*) FROM search_links WHERE search_links MATCH ?1" +
                                 std::string(HOST_FILTER))),
        scan_rows_(
            db_.prepare("SELECT title, link FROM search_links WHERE title LIKE ?1 ESCAPE '\\'" +
                        std::string(HOST_FILTER) + " ORDER BY rowid LIMIT ?3 OFFSET ?4")),
        scan_count_(
            db_.prepare("SELECT count(*) FROM search_links WHERE title LIKE ?1 ESCAPE '\\'" +
                        std::string(HOST_FILTER))) {}

  void replace_source(std::string_view source, const std::vector<IndexedLink>& links) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    remove_.reset().bind(1, source).run();
    for (const IndexedLink& l : links)
      insert_.reset()
          .bind(1, l.title)
          .bind(2, l.link)
          .bind(3, link_host(l.link))
          .bind(4, source)
          .run();
    t.commit();
  }

  void add(std::string_view source, const IndexedLink& l) override {
    const auto lock = db_.lock();
    insert_.reset()
        .bind(1, l.title)
        .bind(2, l.link)
        .bind(3, link_host(l.link))
        .bind(4, source)
        .run();
  }

  void remove_source(std::string_view source) override {
    const auto lock = db_.lock();
    remove_.reset().bind(1, source).run();
  }

  // Keywords under three characters, which trigrams cannot match, are looked for by a scan.
  SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset,
                    int limit) override {
    const bool by_trigrams = utf8_length(keyword) >= 3;
    const std::string pattern = by_trigrams ? phrase(keyword) : like_pattern(keyword);
    const std::string lower_host = ascii_lower(host);
    const auto lock = db_.lock();
    Statement& rows = by_trigrams ? match_rows_ : scan_rows_;
    Statement& count = by_trigrams ? match_count_ : scan_count_;
    SearchHits hits;
    count.reset().bind(1, pattern).bind(2, lower_host);
    if (count.step()) hits.total = count.integer(0);
    count.reset();
    rows.reset()
        .bind(1, pattern)
        .bind(2, lower_host)
        .bind(3, static_cast<std::int64_t>(limit))
        .bind(4, offset);
    while (rows.step())
      hits.links.push_back({rows.text(0), rows.text(1)});
    rows.reset();
    return hits;
  }

 private:
  static bool init(Database& db) {
    db.exec(SCHEMA);
    return true;
  }

  std::shared_ptr<Database> owner_;
  Database& db_;
  bool schema_;
  Statement insert_, remove_, match_rows_, match_count_, scan_rows_, scan_count_;
};

}  // namespace

std::unique_ptr<SearchIndex> open_sqlite_search_index(std::shared_ptr<Database> db) {
  return std::make_unique<SqliteSearchIndex>(std::move(db));
}

}  // namespace vexlune::server
