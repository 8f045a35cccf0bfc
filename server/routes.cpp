#include "server/routes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "server/form.h"
#include "server/search_page.h"
#include "server/sqlite_db.h"
#include "wire/board.h"
#include "wire/catalog_file.h"

namespace vexlune::server {
namespace {

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

constexpr ContentType CONTENT_TYPES[] = {
    {".txt", "text/plain; charset=gbk"},
    {".html", "text/html; charset=utf-8"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".css", "text/css; charset=utf-8"},
    {".ico", "image/x-icon"},
};

std::string_view content_type_of(std::string_view path) {
  for (const ContentType& t : CONTENT_TYPES)
    if (path.ends_with(t.extension)) return t.type;
  return "application/octet-stream";
}

}  // namespace

const Site::Route Site::ROUTES[] = {
    {BOARD_PATH, &Site::board},
    {"/uyan.html", &Site::requests},
    {"/search", &Site::search},
};

Site::Site(const SitePaths& paths, ServeOptions options)
    : paths_(paths),
      www_(paths.www().string()),
      board_(open_sqlite_board_service(paths.database().string(), false)),
      request_store_(
          open_sqlite_requests(std::make_shared<Database>(paths.database().string(), false))),
      board_handler_(board_, {options.publish_limit, options.trusted_proxies, nullptr}),
      request_page_(*request_store_, options.publish_limit, options.trusted_proxies) {}

HttpResponse Site::handle(const HttpRequest& request) {
  for (const Route& route : ROUTES)
    if (request.path == route.path) return (this->*route.handler)(request);
  return static_file(request);
}

HttpResponse Site::search(const HttpRequest& request) {
  return search_page(board_.index(), request);
}

HttpResponse Site::static_file(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    return text_response(405, "method not allowed\n");
  }
  const std::string path = safe_file_path(request.path);
  if (!path.empty()) {
    // Non-blocking, so that a FIFO placed in the folder cannot hold a thread in open().
    const int fd = ::open((www_ + path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      auto file = std::make_shared<OpenFile>(fd);  // closed on every path but the answer
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        file->set_size(static_cast<std::uint64_t>(info.st_size));
        HttpResponse r;
        r.file = std::move(file);
        r.content_type = std::string(content_type_of(path));
        return r;
      }
    }
    // Past the last catalog file the program expects an empty body, not an error page.
    if (is_catalog_file_path(path)) return text_response(200, "", "text/plain; charset=gbk");
  }
  return text_response(404, "not found\n");
}

std::string safe_file_path(std::string_view url_path) {
  const std::string decoded = percent_decode(url_path, false);
  if (decoded.empty() || decoded[0] != '/') return {};
  if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos) return {};
  std::size_t start = 1;
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string_view part = std::string_view(decoded).substr(start, end - start);
    if (part.empty() || part.front() == '.') return {};
    start = end + 1;
  }
  return decoded;
}

bool is_catalog_file_path(std::string_view path) {
  for (const CatalogFiles& c : CATALOG_FILE_SETS) {
    if (!path.starts_with(c.path_prefix) || !path.ends_with(".txt")) continue;
    const std::string_view digits =
        path.substr(c.path_prefix.size(), path.size() - c.path_prefix.size() - 4);
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') continue;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const int n = std::stoi(std::string(digits));
    if (n >= 1 && n <= CATALOG_FILE_COUNT) return true;
  }
  return false;
}

}  // namespace vexlune::server
