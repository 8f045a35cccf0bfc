#include <optional>

#include "server/form.h"
#include "server/search_index.h"
#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

constexpr std::string_view SCHEMA =
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_links USING fts5("
    "title, link UNINDEXED, host UNINDEXED, source UNINDEXED, tokenize = 'trigram');"
    // Row for row beside search_links (the same rowid): each title's characters and pairs of
    // characters, and its link's host with the domains above it. Only rowids are kept
    // (detail=none): the queries are single tokens joined by AND.
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_grams USING fts5("
    "grams, tokenize = 'vexlune_grams', detail = 'none');";

constexpr std::string_view HOST_FILTER =
    " AND (?2 = '' OR host = ?2 OR substr(host, -length(?2) - 1) = '.' || ?2)";

// ---- The index of one- and two-character keywords ----

// Starts the host part of a grams document, and each host in it. Titles never hold it: their
// control characters are written as spaces.
constexpr char HOST_MARK = '\x01';

std::size_t char_size(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A title's characters, ASCII folded, as (offset, size) into `folded`; a space or a control
// character is a break that no pair crosses, since a trimmed keyword never holds one at an end.
struct Chars {
  std::string folded;
  std::vector<std::pair<std::size_t, std::size_t>> at;  // a break is {npos, 0}
};

Chars split_chars(std::string_view text) {
  Chars c;
  c.folded = ascii_lower(text);
  for (std::size_t i = 0; i < c.folded.size();) {
    const auto lead = static_cast<unsigned char>(c.folded[i]);
    const std::size_t size = std::min(char_size(lead), c.folded.size() - i);
    if (lead <= 0x20 || lead == 0x7F) {
      c.at.emplace_back(std::string::npos, 0);
    } else {
      c.at.emplace_back(i, size);
    }
    i += size;
  }
  return c;
}

using TokenSink = int (*)(void*, int, const char*, int, int, int);

int emit(void* context, TokenSink sink, std::string_view token) {
  return sink(context, 0, token.data(), static_cast<int>(token.size()), 0, 0);
}

// Documents are "title HOST_MARK host HOST_MARK parent domain ..."; a query is one keyword of
// one or two characters, or one HOST_MARK host.
int tokenize_grams(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
                   TokenSink sink) {
  const std::string_view all(text, static_cast<std::size_t>(size));
  const std::size_t mark = all.find(HOST_MARK);
  if (mark != std::string_view::npos) {
    std::string_view hosts = all.substr(mark + 1);
    while (!hosts.empty()) {
      const std::size_t next = hosts.find(HOST_MARK);
      const std::string_view host = hosts.substr(0, next);
      if (!host.empty()) {
        if (const int rc = emit(context, sink, std::string(1, HOST_MARK) + ascii_lower(host)))
          return rc;
      }
      if (next == std::string_view::npos) break;
      hosts.remove_prefix(next + 1);
    }
  }
  const Chars c = split_chars(all.substr(0, mark));
  if (flags & FTS5_TOKENIZE_QUERY) {
    return c.folded.empty() || mark != std::string_view::npos ? 0 : emit(context, sink, c.folded);
  }
  for (std::size_t k = 0; k < c.at.size(); ++k) {
    const auto [at, n] = c.at[k];
    if (at == std::string::npos) continue;
    if (const int rc = emit(context, sink, std::string_view(c.folded).substr(at, n))) return rc;
    if (k + 1 < c.at.size() && c.at[k + 1].first != std::string::npos) {
      const std::size_t pair = n + c.at[k + 1].second;
      if (const int rc = emit(context, sink, std::string_view(c.folded).substr(at, pair)))
        return rc;
    }
  }
  return 0;
}

int create_grams(void*, const char**, int, Fts5Tokenizer** out) {
  static int instance;
  *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
  return SQLITE_OK;
}

void delete_grams(Fts5Tokenizer*) {}

// The tokenizer belongs to the connection: every connection that touches search_grams needs it.
void register_grams(Database& db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* find = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT fts5(?1)", -1, &find, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(find, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(find);
  }
  sqlite3_finalize(find);
  if (!api) throw DbError("no FTS5 in this SQLite");
  static fts5_tokenizer tokenizer{&create_grams, &delete_grams, &tokenize_grams};
  if (api->xCreateTokenizer(api, "vexlune_grams", nullptr, &tokenizer, nullptr) != SQLITE_OK)
    throw DbError("cannot register the search tokenizer");
}

std::string grams_document(std::string_view title, std::string_view host) {
  std::string doc(title);
  for (char& ch : doc)
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
  // The host and every domain above it, so that a filter for "baidu.com" finds
  // "pan.baidu.com" by one token.
  while (!host.empty()) {
    doc += HOST_MARK;
    doc += host;
    const std::size_t dot = host.find('.');
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return doc;
}

// A phrase query: the text as one quoted string, its quotes doubled.
std::string phrase(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

// The keyword and, when there is one, the host filter, for search_grams.
std::string grams_query(std::string_view keyword, std::string_view host) {
  std::string query = phrase(keyword);
  if (!host.empty()) query += " AND " + phrase(std::string(1, HOST_MARK) + std::string(host));
  return query;
}

class SqliteSearchIndex final : public SearchIndex {
 public:
  SqliteSearchIndex(std::shared_ptr<Database> db, bool writer)
      : owner_(std::move(db)),
        db_(*owner_),
        schema_(init(db_, writer)),
        insert_(db_.prepare(
            "INSERT INTO search_links(title, link, host, source) VALUES(?1, ?2, ?3, ?4)")),
        insert_grams_(db_.prepare("INSERT INTO search_grams(rowid, grams) VALUES(?1, ?2)")),
        remove_(db_.prepare("DELETE FROM search_links WHERE source = ?1")),
        remove_grams_(db_.prepare("DELETE FROM search_grams WHERE rowid IN "
                                  "(SELECT rowid FROM search_links WHERE source = ?1)")),
        match_rows_(db_.prepare("SELECT title, link FROM search_links WHERE search_links MATCH ?1" +
                                std::string(HOST_FILTER) + " ORDER BY rowid LIMIT ?3 OFFSET ?4")),
        match_count_(db_.prepare("SELECT count(*) FROM search_links WHERE search_links MATCH ?1" +
                                 std::string(HOST_FILTER))),
        grams_rows_(
            db_.prepare("SELECT l.title, l.link FROM (SELECT rowid AS id FROM search_grams "
                        "WHERE search_grams MATCH ?1 ORDER BY rowid LIMIT ?2 OFFSET ?3) AS g "
                        "JOIN search_links AS l ON l.rowid = g.id ORDER BY g.id")),
        grams_count_(db_.prepare("SELECT count(*) FROM search_grams WHERE search_grams MATCH ?1")) {
  }

  void replace_source(std::string_view source, const std::vector<IndexedLink>& links) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    remove_rows(source);
    for (const IndexedLink& l : links)
      insert_row(source, l);
    t.commit();
  }

  void add(std::string_view source, const IndexedLink& l) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    insert_row(source, l);
    t.commit();
  }

  void remove_source(std::string_view source) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    remove_rows(source);
    t.commit();
  }

  std::vector<std::string> sources() override {
    const auto lock = db_.lock();
    std::vector<std::string> out;
    Statement all = db_.prepare("SELECT DISTINCT source FROM search_links");
    while (all.step())
      out.push_back(all.text(0));
    return out;
  }

  // Trigrams for keywords of three characters and more, single characters and pairs below.
  SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset, int limit,
                    std::chrono::steady_clock::time_point deadline) override {
    SearchHits hits;
    if (keyword.empty()) return hits;
    const std::string lower_host = ascii_lower(host);
    const bool by_trigrams = utf8_length(keyword) >= 3;
    const auto lock = db_.lock();
    // Checked every hundred steps of the query: a clock read costs about as much as one step.
    sqlite3_progress_handler(db_.handle(), 100, &past_deadline, &deadline);
    try {
      if (by_trigrams) {
        const std::string pattern = phrase(keyword);
        match_count_.reset().bind(1, pattern).bind(2, lower_host);
        if (match_count_.step()) hits.total = match_count_.integer(0);
        match_count_.reset();
        match_rows_.reset()
            .bind(1, pattern)
            .bind(2, lower_host)
            .bind(3, static_cast<std::int64_t>(limit))
            .bind(4, offset);
        while (match_rows_.step())
          hits.links.push_back({match_rows_.text(0), match_rows_.text(1)});
        match_rows_.reset();
      } else {
        const std::string query = grams_query(keyword, lower_host);
        grams_count_.reset().bind(1, query);
        if (grams_count_.step()) hits.total = grams_count_.integer(0);
        grams_count_.reset();
        grams_rows_.reset()
            .bind(1, query)
            .bind(2, static_cast<std::int64_t>(limit))
            .bind(3, offset);
        while (grams_rows_.step())
          hits.links.push_back({grams_rows_.text(0), grams_rows_.text(1)});
        grams_rows_.reset();
      }
    } catch (const DbError&) {
      sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
      for (Statement* s : {&match_count_, &match_rows_, &grams_count_, &grams_rows_})
        s->reset();
      if (std::chrono::steady_clock::now() >= deadline) throw SearchTimeout();
      throw;
    }
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    return hits;
  }

 private:
  static int past_deadline(void* deadline) {
    return std::chrono::steady_clock::now() >=
           *static_cast<const std::chrono::steady_clock::time_point*>(deadline);
  }

  static bool init(Database& db, bool writer) {
    register_grams(db);
    if (!writer) return true;
    const auto lock = db.lock();
    Transaction t(db);
    db.exec(SCHEMA);
    fill_grams(db);
    t.commit();
    return true;
  }

  // A database written before search_grams existed has none of its rows.
  static void fill_grams(Database& db) {
    const auto count = [&](std::string_view table) {
      Statement s = db.prepare("SELECT count(*) FROM " + std::string(table));
      return s.step() ? s.integer(0) : 0;
    };
    if (count("search_grams") == count("search_links")) return;
    db.exec("DELETE FROM search_grams");
    Statement rows = db.prepare("SELECT rowid, title, host FROM search_links");
    Statement insert = db.prepare("INSERT INTO search_grams(rowid, grams) VALUES(?1, ?2)");
    while (rows.step())
      insert.reset()
          .bind(1, rows.integer(0))
          .bind(2, grams_document(rows.text(1), rows.text(2)))
          .run();
  }

  // Within a transaction held by the caller.
  void insert_row(std::string_view source, const IndexedLink& l) {
    const std::string host = link_host(l.link);
    insert_.reset().bind(1, l.title).bind(2, l.link).bind(3, host).bind(4, source).run();
    insert_grams_.reset()
        .bind(1, static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.handle())))
        .bind(2, grams_document(l.title, host))
        .run();
  }

  void remove_rows(std::string_view source) {
    remove_grams_.reset().bind(1, source).run();
    remove_.reset().bind(1, source).run();
  }

  std::shared_ptr<Database> owner_;
  Database& db_;
  bool schema_;
  Statement insert_, insert_grams_, remove_, remove_grams_, match_rows_, match_count_, grams_rows_,
      grams_count_;
};

}  // namespace

std::unique_ptr<SearchIndex> open_sqlite_search_index(std::shared_ptr<Database> db) {
  return std::make_unique<SqliteSearchIndex>(std::move(db), true);
}

std::unique_ptr<SearchIndex> open_sqlite_search_reader(const std::string& db_path) {
  return std::make_unique<SqliteSearchIndex>(
      std::make_shared<Database>(db_path, Database::ReadOnly{}), false);
}

}  // namespace vexlune::server
