/*
 * Implements BoardStore over SQLite. The constructor creates the table, seeds the id sequence and
 * prepares one statement per operation. Each method takes the database lock, resets its statement,
 * binds, steps and resets again so the statement is ready for the next call. Writes run in a
 * transaction, and after reads the newest id and the page inside one read transaction.
 */
#include "server/board_store.h"
#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

// Ids start above 1: the client's first and oldest list requests both ask for ids above 1.
constexpr std::string_view SCHEMA = R"(
CREATE TABLE IF NOT EXISTS board_entries(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  posted_at TEXT NOT NULL,
  nickname TEXT NOT NULL,
  group_name TEXT NOT NULL,
  group_address TEXT NOT NULL,
  group_intro TEXT NOT NULL,
  poster_address TEXT NOT NULL);
INSERT INTO sqlite_sequence(name, seq)
  SELECT 'board_entries', 1
  WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'board_entries');
)";

// Same order as read_entry's column indexes 0 to 6.
constexpr std::string_view COLUMNS =
    "id, posted_at, nickname, group_name, group_address, group_intro, poster_address";

StoredEntry read_entry(const Statement& s) {
  return {s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6)};
}

class SqliteBoard final : public BoardStore {
 public:
  // Initializer order matters. owner_ keeps the Database alive before db_ refers to it, and
  // schema_ runs init so the table exists before any statement is prepared against it.
  explicit SqliteBoard(std::shared_ptr<Database> db)
      : owner_(std::move(db)),
        db_(*owner_),
        schema_(init(db_)),
        insert_(
            db_.prepare("INSERT INTO board_entries(posted_at, nickname, group_name, group_address, "
                        "group_intro, poster_address) VALUES(?, ?, ?, ?, ?, ?)")),
        after_(db_.prepare("SELECT " + std::string(COLUMNS) +
                           " FROM board_entries WHERE id > ? ORDER BY id LIMIT ?")),
        newest_id_(db_.prepare("SELECT COALESCE(MAX(id), 0) FROM board_entries")),
        newest_(db_.prepare("SELECT " + std::string(COLUMNS) +
                            " FROM board_entries ORDER BY id DESC LIMIT ?")),
        count_(db_.prepare("SELECT COUNT(*) FROM board_entries")),
        remove_(db_.prepare("DELETE FROM board_entries WHERE id = ?")) {}

  std::int64_t add(const StoredEntry& e) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    insert_.reset()
        .bind(1, e.posted_at)
        .bind(2, e.nickname)
        .bind(3, e.group_name)
        .bind(4, e.group_address)
        .bind(5, e.group_intro)
        .bind(6, e.poster_address)
        .run();
    // Read under the lock and before the commit, so no other insert on the shared connection can
    // change the last rowid first. On a fresh database this id is 2, because the sequence was
    // seeded at 1.
    const std::int64_t id = sqlite3_last_insert_rowid(db_.handle());
    t.commit();
    return id;
  }

  BoardPage after(std::int64_t last_id, int limit) override {
    const auto lock = db_.lock();
    BoardPage page;
    // The newest id and the page come from one state of the board.
    Transaction read(db_, Transaction::Access::Read);
    // The statement is reset before stepping as well as after. On an empty table COALESCE gives 0.
    newest_id_.reset();
    if (newest_id_.step()) page.newest_id = newest_id_.integer(0);
    newest_id_.reset();
    after_.reset().bind(1, last_id).bind(2, static_cast<std::int64_t>(limit));
    while (after_.step())
      page.entries.push_back(read_entry(after_));
    // Reset so that the statement holds no pending result when the read transaction commits.
    after_.reset();
    read.commit();
    return page;
  }

  std::vector<StoredEntry> newest(int limit) override {
    const auto lock = db_.lock();
    std::vector<StoredEntry> out;
    newest_.reset().bind(1, static_cast<std::int64_t>(limit));
    while (newest_.step())
      out.push_back(read_entry(newest_));
    newest_.reset();
    return out;
  }

  std::int64_t count() override {
    const auto lock = db_.lock();
    count_.reset();
    // If no row comes back the count is 0.
    const std::int64_t n = count_.step() ? count_.integer(0) : 0;
    count_.reset();
    return n;
  }

  bool remove(std::int64_t id) override {
    const auto lock = db_.lock();
    Transaction t(db_);
    remove_.reset().bind(1, id).run();
    // sqlite3_changes counts the rows this DELETE removed, so 0 means no entry had this id.
    const bool removed = sqlite3_changes(db_.handle()) > 0;
    t.commit();
    return removed;
  }

 private:
  // Returns true only to give schema_ a value. The schema runs in its own transaction, and IF NOT
  // EXISTS together with the NOT EXISTS guard make a later open change nothing.
  static bool init(Database& db) {
    Transaction t(db);
    db.exec(SCHEMA);
    t.commit();
    return true;
  }

  std::shared_ptr<Database> owner_;
  Database& db_;
  bool schema_;
  Statement insert_, after_, newest_id_, newest_, count_, remove_;
};

}  // namespace

std::unique_ptr<BoardStore> open_sqlite_board(std::shared_ptr<Database> db) {
  return std::make_unique<SqliteBoard>(std::move(db));
}

}  // namespace vexlune::server
