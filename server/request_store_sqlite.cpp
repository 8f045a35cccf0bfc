/*
 * Implements RequestStore over a Database that other parts of the program may share. owner_ keeps
 * the connection alive as long as the store, and each method holds the database's own lock while
 * it uses the two prepared statements.
 */
#include "server/request_store.h"
#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

class SqliteRequestStore final : public RequestStore {
 public:
  // Members initialise in declaration order: owner_ before the db_ reference, and schema_ (the
  // table) before the statements that use it.
  explicit SqliteRequestStore(std::shared_ptr<Database> db)
      : owner_(std::move(db)),
        db_(*owner_),
        schema_(init(db_)),
        insert_(db_.prepare("INSERT INTO film_requests(posted_at, title, note, poster_address) "
                            "VALUES(?, ?, ?, ?)")),
        latest_(db_.prepare("SELECT id, posted_at, title, note, poster_address FROM film_requests "
                            "ORDER BY id DESC LIMIT ?")) {}

  std::int64_t add(const FilmRequest& r) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    insert_.reset().bind(1, r.posted_at).bind(2, r.title).bind(3, r.note).bind(4, r.poster_address);
    insert_.run();
    // The last rowid is per connection, so the database lock held here keeps other users of the
    // same connection from inserting in between.
    const std::int64_t id = sqlite3_last_insert_rowid(db_.handle());
    t.commit();
    return id;
  }

  std::vector<FilmRequest> latest(int limit) override {
    const auto lock = db_.lock();
    std::vector<FilmRequest> out;
    // Ids come from AUTOINCREMENT, so ordering by id descending lists the newest first; a limit of
    // 50 returns at most 50 rows.
    latest_.reset().bind(1, static_cast<std::int64_t>(limit));
    while (latest_.step())
      out.push_back(
          {latest_.integer(0), latest_.text(1), latest_.text(2), latest_.text(3), latest_.text(4)});
    latest_.reset();
    return out;
  }

 private:
  static bool init(Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS film_requests("
        "id INTEGER PRIMARY KEY AUTOINCREMENT, posted_at TEXT NOT NULL, title TEXT NOT NULL, "
        "note TEXT NOT NULL, poster_address TEXT NOT NULL)");
    return true;
  }

  std::shared_ptr<Database> owner_;
  Database& db_;
  // Holds init's result only so that the table is created at this point in the initialiser order.
  bool schema_;
  Statement insert_, latest_;
};

}  // namespace

std::unique_ptr<RequestStore> open_sqlite_requests(std::shared_ptr<Database> db) {
  return std::make_unique<SqliteRequestStore>(std::move(db));
}

}  // namespace vexlune::server
