#include "server/routes.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "server/form.h"
#include "server/log_limit.h"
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

// Where no kernel resolves beneath a folder (before Linux 5.6, or a sandbox that forbids the
// call): every component is opened without following a link, so no link is served at all.
int open_without_links(int dir_fd, const std::string& relative, int flags) {
  int at = dir_fd;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string part = relative.substr(start, last ? std::string::npos : slash - start);
    const int fd =
        ::openat(at, part.c_str(),
                 last ? flags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    if (at != dir_fd) ::close(at);
    if (fd < 0 || last) {
      errno = error;
      return fd;
    }
    at = fd;
    start = slash + 1;
  }
}

// `relative` below the folder `dir_fd`, refused (ELOOP or EXDEV) when it or a link on its way
// leads out of the folder, so that a link placed in www/ cannot serve the database or /etc.
int open_beneath(int dir_fd, const std::string& relative, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, dir_fd, relative.c_str(), &how, sizeof how);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  return open_without_links(dir_fd, relative, flags);
}

// Out of descriptors or memory, or a disk error: the file may well be there, so the client is
// told to come back rather than that it does not exist.
HttpResponse busy() {
  HttpResponse r = text_response(503, "busy, try again shortly\n");
  r.headers.emplace_back("Retry-After", "5");
  return r;
}

// Searches read through connections of their own, so that a slow one never holds the board's.
std::vector<std::unique_ptr<SearchIndex>> search_readers(const std::string& db_path, int count) {
  std::vector<std::unique_ptr<SearchIndex>> readers;
  for (int k = 0; k < std::max(1, count); ++k)
    readers.push_back(open_sqlite_search_reader(db_path));
  return readers;
}

}  // namespace

HttpResponse method_not_allowed(std::string_view allowed) {
  HttpResponse r = text_response(405, "method not allowed\n");
  r.headers.emplace_back("Allow", std::string(allowed));
  return r;
}

const Site::Route Site::ROUTES[] = {
    {BOARD_PATH, &Site::board},
    {"/uyan.html", &Site::requests},
    {"/search", &Site::search},
};

Site::Site(const SitePaths& paths, ServeOptions options)
    : paths_(paths),
      www_fd_(::open(paths.www().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      board_(open_sqlite_board_service(paths.database().string(), false)),
      request_store_(
          open_sqlite_requests(std::make_shared<Database>(paths.database().string(), false))),
      board_handler_(board_, {options.publish_limit, options.trusted_proxies, nullptr,
                              options.nickname_limit}),
      request_page_(*request_store_, options.publish_limit, options.trusted_proxies),
      searches_(search_readers(paths.database().string(), options.search.threads), options.search),
      search_page_(searches_) {
  if (const int changed = board_.reconcile_index()) {
    log_line("search index: " + std::to_string(changed) + " board row" + (changed == 1 ? "" : "s") +
             " added or removed to match the board");
  }
}

HttpResponse Site::handle(const HttpRequest& request) {
  for (const Route& route : ROUTES)
    if (request.path == route.path) return (this->*route.handler)(request);
  return static_file(request);
}

HttpResponse Site::search(const HttpRequest& request) {
  return search_page_.handle(request);
}

HttpResponse Site::requests(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
    return method_not_allowed("GET, HEAD, POST");
  }
  return request_page_.handle(request);
}

Site::~Site() {
  if (www_fd_ >= 0) ::close(www_fd_);
}

HttpResponse Site::static_file(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") return method_not_allowed("GET, HEAD");
  std::string path = safe_file_path(request.path == "/" ? "/index.html" : request.path);
  if (path.empty() || www_fd_ < 0) return text_response(404, "not found\n");
  // Non-blocking, so that a FIFO placed in the folder cannot hold a thread in open().
  const int fd = open_beneath(www_fd_, path.substr(1), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A link out of the folder (EXDEV, ELOOP) is as absent as a missing file.
    if (errno != ENOENT && errno != ENOTDIR && errno != EXDEV && errno != ELOOP) return busy();
    // Past the last catalog file the program expects an empty body, not an error page.
    if (is_catalog_file_path(path)) return text_response(200, "", "text/plain; charset=gbk");
    return text_response(404, "not found\n");
  }
  auto file = std::make_shared<OpenFile>(fd);  // closed on every path but the answer
  struct stat info {};
  if (::fstat(fd, &info) != 0) return busy();
  if (!S_ISREG(info.st_mode)) return text_response(404, "not found\n");
  file->set_size(static_cast<std::uint64_t>(info.st_size));
  HttpResponse r;
  r.file = std::move(file);
  r.content_type = std::string(content_type_of(path));
  return r;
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
