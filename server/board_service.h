#pragma once
// The board as the server keeps it: its entries, and each entry's row "board:<id>" in the
// search index, always written together, so that a group can be found exactly while it is on
// the board.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/board_store.h"
#include "server/search_index.h"
#include "server/unit_of_work.h"

namespace vexlune::server {

class Board {
 public:
  // `entries` and `index` write to the one database whose transactions `unit` makes.
  Board(std::unique_ptr<BoardStore> entries, std::unique_ptr<SearchIndex> index,
        std::unique_ptr<UnitOfWork> unit);

  // Stores the entry and its search row in one transaction and returns the entry's id once
  // both are durable; throws, having stored neither, when either write fails.
  std::int64_t publish(const StoredEntry& entry);
  // Removes the entry and its search rows in one transaction; false, changing nothing, when
  // there was no such entry.
  bool remove(std::int64_t id);

  // Makes the index agree with the board: an entry without its search row (written by a
  // server from before both were one transaction, or by hand) gets it, a row without its entry
  // goes. Returns how many rows were added and removed. For the server's start.
  int reconcile_index();

  BoardPage after(std::int64_t last_id, int limit) { return entries_->after(last_id, limit); }
  std::vector<StoredEntry> newest(int limit) { return entries_->newest(limit); }
  std::int64_t count() { return entries_->count(); }
  // The whole index, the catalogs' links too, for the search page.
  SearchIndex& index() { return *index_; }

 private:
  std::unique_ptr<BoardStore> entries_;
  std::unique_ptr<SearchIndex> index_;
  std::unique_ptr<UnitOfWork> unit_;
};

// The board and the search index on one connection to the site's SQLite file (created when
// `create`).
Board open_sqlite_board_service(const std::string& db_path, bool create);

}  // namespace vexlune::server
