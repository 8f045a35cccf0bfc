#include "server/search_index.h"

#include "server/form.h"

namespace vexlune::server {
namespace {

constexpr std::string_view SCHEMA =
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_links USING fts5("
    "title, link UNINDEXED, host UNINDEXED, source UNINDEXED, tokenize = 'trigram')";

constexpr std::string_view HOST_FILTER =
    " AND (?2 = '' OR host = ?2 OR substr(host, -length(?2) - 1) = '.' || ?2)";

bool init(Database& db) {
  db.exec(SCHEMA);
  return true;
}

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

}  // namespace

std::string link_host(std::string_view link) {
  const std::size_t scheme = link.find("://");
  if (scheme != std::string_view::npos) link.remove_prefix(scheme + 3);
  link = link.substr(0, link.find_first_of("/?#"));
  const std::size_t at = link.rfind('@');
  if (at != std::string_view::npos) link.remove_prefix(at + 1);
  return ascii_lower(link.substr(0, link.find(':')));
}

SearchIndex::SearchIndex(const std::string& db_path, bool create)
    : db_(db_path, create),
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
      scan_count_(db_.prepare("SELECT count(*) FROM search_links WHERE title LIKE ?1 ESCAPE '\\'" +
                              std::string(HOST_FILTER))) {}

void SearchIndex::replace_source(std::string_view source, const std::vector<IndexedLink>& links) {
  std::lock_guard lock(mutex_);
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

void SearchIndex::add(std::string_view source, const IndexedLink& l) {
  std::lock_guard lock(mutex_);
  insert_.reset().bind(1, l.title).bind(2, l.link).bind(3, link_host(l.link)).bind(4, source).run();
}

void SearchIndex::remove_source(std::string_view source) {
  std::lock_guard lock(mutex_);
  remove_.reset().bind(1, source).run();
}

SearchHits SearchIndex::search(std::string_view keyword, std::string_view host, std::int64_t offset,
                               int limit) {
  const bool by_trigrams = utf8_length(keyword) >= 3;
  const std::string pattern = by_trigrams ? phrase(keyword) : like_pattern(keyword);
  const std::string lower_host = ascii_lower(host);
  std::lock_guard lock(mutex_);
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

}  // namespace vexlune::server
