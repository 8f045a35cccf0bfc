/*
 * Keeps the board's entries and their search rows in step. publish and remove run both writes
 * inside one unit of work. reconcile_index walks every entry in pages of 500, checks each against
 * the index's "board:" sources, adds the rows that are missing, and drops the rows that have no
 * entry.
 */
#include "server/board_service.h"

#include <set>

#include "server/sqlite_db.h"

namespace vexlune::server {
namespace {

// Entry 7's search source is "board:7"; reconcile_index matches on exactly this form.
std::string index_source(std::int64_t id) {
  return "board:" + std::to_string(id);
}

}  // namespace

Board::Board(std::unique_ptr<BoardStore> entries, std::unique_ptr<SearchIndex> index,
             std::unique_ptr<UnitOfWork> unit)
    : entries_(std::move(entries)), index_(std::move(index)), unit_(std::move(unit)) {}

std::int64_t Board::publish(const StoredEntry& entry) {
  std::int64_t id = 0;
  unit_->run([&] {
    id = entries_->add(entry);
    index_->add(index_source(id), {entry.group_name, entry.group_address});
  });
  return id;
}

bool Board::remove(std::int64_t id) {
  bool removed = false;
  unit_->run([&] {
    removed = entries_->remove(id);
    if (removed) index_->remove_source(index_source(id));
  });
  return removed;
}

int Board::reconcile_index() {
  std::set<std::string> orphans;
  for (std::string& source : index_->sources())
    if (source.starts_with("board:")) orphans.insert(std::move(source));
  int changed = 0;
  // last moves to the greatest id seen, so each page starts above the one before, and the loop
  // stops at the first empty page.
  for (std::int64_t last = 0;;) {
    const BoardPage page = entries_->after(last, 500);
    if (page.entries.empty()) break;
    for (const StoredEntry& e : page.entries) {
      // erase returning 0 means this entry had no row; whatever stays in orphans at the end has no
      // entry.
      if (orphans.erase(index_source(e.id)) == 0) {
        unit_->run([&] { index_->add(index_source(e.id), {e.group_name, e.group_address}); });
        ++changed;
      }
      last = e.id;
    }
  }
  for (const std::string& source : orphans) {
    unit_->run([&] { index_->remove_source(source); });
    ++changed;
  }
  return changed;
}

Board open_sqlite_board_service(const std::string& db_path, bool create) {
  // One Database is shared by store, index and unit, so the unit's transaction covers the writes
  // of both.
  const auto db = std::make_shared<Database>(db_path, create);
  return Board(open_sqlite_board(db), open_sqlite_search_index(db), sqlite_unit_of_work(db));
}

}  // namespace vexlune::server
