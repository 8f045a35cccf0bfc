#pragma once
// A thin RAII layer over SQLite: one connection, statements prepared once and bound by
// position. Failures throw DbError, which the command line turns into one line and the HTTP
// handlers into a refusal; nothing half-done is committed.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlune::server {

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  Statement(Statement&&) = default;

  // Binds in order from parameter 1; every step starts from a reset statement.
  Statement& reset();
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  // True while a row is available.
  bool step();
  // Runs to the end, for statements without rows.
  void run();
  std::string text(int column) const;
  std::int64_t integer(int column) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

class Database {
 public:
  // Opens (creating when asked) the file in WAL mode with durable commits: a transaction that
  // has returned is on disk, so a reply sent after it survives a crash of the server.
  Database(const std::string& path, bool create);
  // A connection that only reads a database in WAL mode.
  struct ReadOnly {};
  Database(const std::string& path, ReadOnly);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_.get(); }
  // Stores that share the connection take turns: hold this for each statement and for a whole
  // transaction, since a transaction belongs to the connection and not to the store that began
  // it. Recursive, because a store's write runs inside a transaction that holds it already.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) { return Statement(db_.get(), sql); }
  const std::string& path() const { return path_; }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::recursive_mutex mutex_;
  std::string path_;
  std::unique_ptr<sqlite3, Close> db_;
};

// BEGIN IMMEDIATE ... COMMIT for writes, a deferred BEGIN for reads that must see one state;
// rolls back unless commit() was called. Begun inside another transaction it is a savepoint of
// that one, so a store's own write can be part of a larger one, which alone makes it durable.
class Transaction {
 public:
  enum class Access { Read, Write };
  explicit Transaction(Database& db, Access access = Access::Write);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool nested_;
  bool done_ = false;
};

}  // namespace vexlune::server
