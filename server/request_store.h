#pragma once
// Film requests left on the request page. The page sees only this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexlune::server {

struct FilmRequest {
  std::int64_t id = 0;
  std::string posted_at;
  std::string title;  // UTF-8
  std::string note;
  std::string poster_address;
};

class RequestStore {
 public:
  virtual ~RequestStore() = default;
  // Durably committed on return.
  virtual std::int64_t add(const FilmRequest& request) = 0;
  // Newest first.
  virtual std::vector<FilmRequest> latest(int limit) = 0;
};

class Database;

// The requests in a SQLite database.
std::unique_ptr<RequestStore> open_sqlite_requests(std::shared_ptr<Database> db);

}  // namespace vexlune::server
