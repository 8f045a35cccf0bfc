/*
 * Keeps film requests in a SQLite table through two statements prepared once in the constructor;
 * mutex_ serialises add and latest, which share those statements.
 */
#include "server/request_store.h"

namespace vexlune::server {
namespace {

// Returns true only so it can initialise schema_ in the member list, which creates the table
// before the statements that name it are prepared; IF NOT EXISTS makes reopening harmless.
bool init(Database& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS film_requests("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, posted_at TEXT NOT NULL, title TEXT NOT NULL, "
      "note TEXT NOT NULL, poster_address TEXT NOT NULL)");
  return true;
}

}  // namespace

RequestStore::RequestStore(const std::string& db_path, bool create)
    : db_(db_path, create),
      schema_(init(db_)),
      insert_(db_.prepare(
          "INSERT INTO film_requests(posted_at, title, note, poster_address) VALUES(?, ?, ?, ?)")),
      latest_(db_.prepare("SELECT id, posted_at, title, note, poster_address FROM film_requests "
                          "ORDER BY id DESC LIMIT ?")) {}

std::int64_t RequestStore::add(const FilmRequest& r) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  insert_.reset().bind(1, r.posted_at).bind(2, r.title).bind(3, r.note).bind(4, r.poster_address);
  insert_.run();
  // The rowid is read inside the transaction and under the lock, so it belongs to this insert.
  const std::int64_t id = sqlite3_last_insert_rowid(db_.handle());
  t.commit();
  return id;
}

std::vector<FilmRequest> RequestStore::latest(int limit) {
  std::lock_guard lock(mutex_);
  std::vector<FilmRequest> out;
  latest_.reset().bind(1, static_cast<std::int64_t>(limit));
  while (latest_.step())
    out.push_back(
        {latest_.integer(0), latest_.text(1), latest_.text(2), latest_.text(3), latest_.text(4)});
  // Resetting after the last row leaves the statement inactive between calls.
  latest_.reset();
  return out;
}

}  // namespace vexlune::server
