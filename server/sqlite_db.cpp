#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

// Writers from other processes (an import beside the running server) wait this long.
constexpr int BUSY_TIMEOUT_MS = 10000;

// A null handle means opening could not even allocate a connection, so there is no message to ask
// SQLite for.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused many times.
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &raw, nullptr) != SQLITE_OK) {
    fail(db, "cannot prepare a statement");
  }
  stmt_.reset(raw);
}

Statement& Statement::reset() {
  sqlite3_reset(stmt_.get());
  // Clearing after the reset makes any parameter not bound again NULL, instead of the value from
  // the last use.
  sqlite3_clear_bindings(stmt_.get());
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string_view need not outlive the call.
  if (sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "cannot bind a value");
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) fail(db_, "cannot bind a value");
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code, such as SQLITE_BUSY once the busy timeout runs out, throws. Because fail never
  // returns, no final return is needed.
  fail(db_, "database error");
}

void Statement::run() {
  while (step()) {
  }
  // Resetting right away ends the statement's hold on the database, instead of keeping it until
  // the next use.
  sqlite3_reset(stmt_.get());
}

std::string Statement::text(int column) const {
  const auto* p = sqlite3_column_text(stmt_.get(), column);
  const int n = sqlite3_column_bytes(stmt_.get(), column);
  // A NULL column gives a null pointer and comes back as an empty string.
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_.get(), column);
}

Database::Database(const std::string& path, bool create) : path_(path) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Stored before rc is checked, because a handle returned by a failed open must still be closed.
  db_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, "cannot open " + path);
  sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
  sqlite3_extended_result_codes(raw, 1);
  try {
    // A file that is not a database fails here, on the first read.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
  } catch (const DbError& e) {
    throw DbError(path + ": " + e.what());
  }
}

Database::Database(const std::string& path, ReadOnly) : path_(path) {
  sqlite3* raw = nullptr;
  // Opened for writing all the same: a reader of a WAL database writes its shared memory.
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, "cannot open " + path);
  sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
  sqlite3_extended_result_codes(raw, 1);
  try {
    // query_only makes every write through this connection fail, although the file was opened
    // read-write.
    exec("PRAGMA query_only=ON");
  } catch (const DbError& e) {
    throw DbError(path + ": " + e.what());
  }
}

void Database::exec(std::string_view sql) {
  char* message = nullptr;
  const std::string text(sql);
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string what = message ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    throw DbError(what);
  }
}

Transaction::Transaction(Database& db, Access access)
    : db_(db), nested_(sqlite3_get_autocommit(db.handle()) == 0) {
  // BEGIN IMMEDIATE takes the write lock at the start, so a second writer waits within the busy
  // timeout here rather than failing partway through.
  db_.exec(nested_ ? "SAVEPOINT nested" : access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      // Errors are swallowed because a destructor may run while another exception unwinds.
      // ROLLBACK TO undoes the savepoint's writes, and RELEASE then removes the savepoint.
      db_.exec(nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
    } catch (const DbError&) {
    }
  }
}

void Transaction::commit() {
  // done_ is set only after exec succeeds, so a COMMIT that throws still leaves the destructor to
  // roll back.
  db_.exec(nested_ ? "RELEASE nested" : "COMMIT");
  done_ = true;
}

}  // namespace vexlune::server
