#pragma once
// Where the board's entries live. The handlers see only this interface, so a shared database
// can take SQLite's place when one server no longer suffices.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexlune::server {

// One published group, UTF-8 as it was posted.
struct StoredEntry {
  std::int64_t id = 0;
  std::string posted_at;  // "2026-12-12 16:05:09"
  std::string nickname;
  std::string group_name;
  std::string group_address;
  std::string group_intro;
  std::string poster_address;  // who posted: kept for the operator, never shown
};

struct BoardPage {
  std::int64_t newest_id = 0;        // 0 on an empty board
  std::vector<StoredEntry> entries;  // ascending ids
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;
  // Stores the entry and returns its id once the entry is durably committed, or, inside a
  // transaction of the board's database, once that one is. Ids start at 2 and only grow; a
  // deleted id is never given again.
  virtual std::int64_t add(const StoredEntry& entry) = 0;
  // The `limit` entries with the smallest ids above `last_id`, and the newest id on the board,
  // read together.
  virtual BoardPage after(std::int64_t last_id, int limit) = 0;
  // The newest `limit` entries, newest first, for the operator.
  virtual std::vector<StoredEntry> newest(int limit) = 0;
  virtual std::int64_t count() = 0;
  // False when there was no such entry.
  virtual bool remove(std::int64_t id) = 0;
};

class Database;

// The board in a SQLite database, whose connection the search index may share.
std::unique_ptr<BoardStore> open_sqlite_board(std::shared_ptr<Database> db);

}  // namespace vexlune::server
