#include "server/sqlite_db.h"
#include "server/unit_of_work.h"

namespace vexlune::server {
namespace {

class SqliteUnitOfWork final : public UnitOfWork {
 public:
  explicit SqliteUnitOfWork(std::shared_ptr<Database> db) : db_(std::move(db)) {}

  void run(const std::function<void()>& work) override {
    // Held throughout, so that no other thread's statement lands inside this transaction.
    const auto lock = db_->lock();
    Transaction t(*db_);
    work();
    t.commit();
  }

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace

std::unique_ptr<UnitOfWork> sqlite_unit_of_work(std::shared_ptr<Database> db) {
  return std::make_unique<SqliteUnitOfWork>(std::move(db));
}

}  // namespace vexlune::server
