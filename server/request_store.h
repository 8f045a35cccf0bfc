#pragma once
// Film requests left on the request page.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/sqlite_db.h"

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
  RequestStore(const std::string& db_path, bool create);
  // Durably committed on return.
  std::int64_t add(const FilmRequest& request);
  // Newest first.
  std::vector<FilmRequest> latest(int limit);

 private:
  std::mutex mutex_;
  Database db_;
  bool schema_;
  Statement insert_, latest_;
};

}  // namespace vexlune::server
