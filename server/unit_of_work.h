#pragma once
// Writes to several stores of one database, made as one transaction.

#include <functional>
#include <memory>

namespace vexlune::server {

class UnitOfWork {
 public:
  virtual ~UnitOfWork() = default;
  // Runs `work`, which writes through stores of this database, as one transaction: all of its
  // writes are durable when it returns, and none are made when it throws, which passes on.
  virtual void run(const std::function<void()>& work) = 0;
};

class Database;

// One SQLite transaction on `db`, held by one thread at a time.
std::unique_ptr<UnitOfWork> sqlite_unit_of_work(std::shared_ptr<Database> db);

}  // namespace vexlune::server
