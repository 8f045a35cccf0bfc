#include "server/catalog_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/form.h"
#include "text/codepage.h"
#include "text/text.h"

namespace vexlune::server {
namespace {

struct FieldFormat {
  std::string_view title;  // in refusals
  std::string CatalogMovie::*field;
  std::string_view label;  // UTF-8
  std::string_view end;
};

// File order of the fields; the program gathers each label on its own, so any order reads.
constexpr FieldFormat FIELDS[] = {
    {"name", &CatalogMovie::name, "电影名字：", "|"},
    {"link", &CatalogMovie::link, "影片资源：", "|"},
    {"type", &CatalogMovie::type, "类型：", "|"},
    {"HD note", &CatalogMovie::hd_flag, "是否高清：", "|"},
    {"introduction", &CatalogMovie::intro, "影片介绍：", "|||||"},
    {"poster URL", &CatalogMovie::poster_url, "海报：", "|||||"},
};

// Import list columns, in order.
constexpr std::string CatalogMovie::*COLUMNS[] = {&CatalogMovie::name,       &CatalogMovie::link,
                                                  &CatalogMovie::type,       &CatalogMovie::hd_flag,
                                                  &CatalogMovie::poster_url, &CatalogMovie::intro};

// The program trims ASCII and full-width spaces from every value.
std::string trim_value(std::string_view s) {
  constexpr std::string_view FULL_WIDTH_SPACE = "\u3000";
  for (bool changed = true; changed;) {
    changed = false;
    if (s.starts_with(' ')) s.remove_prefix(1), changed = true;
    if (s.ends_with(' ')) s.remove_suffix(1), changed = true;
    if (s.starts_with(FULL_WIDTH_SPACE)) s.remove_prefix(FULL_WIDTH_SPACE.size()), changed = true;
    if (s.ends_with(FULL_WIDTH_SPACE)) s.remove_suffix(FULL_WIDTH_SPACE.size()), changed = true;
  }
  return std::string(s);
}

void write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<std::string> movie_problem(const CatalogMovie& movie) {
  for (const FieldFormat& f : FIELDS) {
    const std::string& value = movie.*f.field;
    const std::string what = std::string(f.title) + " ";
    if (!is_utf8(value)) return what + "is not UTF-8";
    if (trim_value(value).empty()) return what + "is empty";
    if (trim_value(value) != value) return what + "has spaces at an end, which the program trims";
    if (!fits_gbk(value) || value.find_first_of("\r\n\t") != std::string::npos) {
      return what + "holds a character GBK cannot hold";
    }
    if (f.end == "|" && value.find('|') != std::string::npos) return what + "holds \"|\"";
    if (f.end == "|||||") {
      if (value.find("|||||") != std::string::npos) return what + "holds \"|||||\"";
      // A bar at the end would join the five that close the value.
      if (value.ends_with('|')) return what + "ends with \"|\"";
    }
    for (const FieldFormat& other : FIELDS)
      if (value.find(other.label) != std::string::npos) {
        return what + "holds the label \"" + std::string(other.label) + "\"";
      }
  }
  return std::nullopt;
}

std::string catalog_file_text(const std::vector<CatalogMovie>& movies, std::size_t first,
                              std::size_t count) {
  std::string utf8;
  for (std::size_t k = first; k < first + count && k < movies.size(); ++k) {
    for (const FieldFormat& f : FIELDS) {
      utf8 += f.label;
      utf8 += movies[k].*f.field;
      utf8 += f.end;
    }
    utf8 += "\r\n";
  }
  return utf8_to_gbk(utf8);
}

void replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::string temp = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    throw std::runtime_error("cannot write in " + path.parent_path().string() + ": " +
                             std::strerror(errno));
  try {
    write_all(fd, bytes, path);
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot replace " + path.string() + ": " + std::strerror(error));
  }
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void write_catalog(const SitePaths& site, const SiteCatalog& catalog,
                   const std::vector<CatalogMovie>& movies) {
  for (int n = 1; n <= CATALOG_FILE_NUMBERS; ++n) {
    const std::size_t first = static_cast<std::size_t>(n - 1) * MOVIES_PER_FILE;
    const std::string text =
        first < movies.size() ? catalog_file_text(movies, first, MOVIES_PER_FILE) : std::string();
    replace_file(site.file(catalog_file_path(catalog, n)), text);
  }
}

ImportResult read_import_list(std::string_view tsv) {
  ImportResult result;
  int line_number = 0;
  std::size_t last_content = 0;  // lines after the last non-empty one are ignored
  std::vector<std::string_view> lines;
  while (!tsv.empty()) {
    const std::size_t end = tsv.find('\n');
    std::string_view line = tsv.substr(0, end);
    tsv = end == std::string_view::npos ? std::string_view() : tsv.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (!line.empty()) last_content = lines.size();
  }
  if (last_content == 0) {
    result.refusals.push_back(
        {1, "the list is empty: expected a header line, then one movie a line"});
    return result;
  }
  for (std::size_t i = 1; i < last_content; ++i) {
    line_number = static_cast<int>(i) + 1;
    const std::string_view line = lines[i];
    std::vector<std::string> values;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = line.find('\t', start);
      values.emplace_back(
          line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (values.size() != std::size(COLUMNS)) {
      result.refusals.push_back(
          {line_number, "expected 6 tab-separated values, found " + std::to_string(values.size())});
      continue;
    }
    CatalogMovie movie;
    for (std::size_t c = 0; c < values.size(); ++c)
      movie.*COLUMNS[c] = is_utf8(values[c]) ? trim_value(values[c]) : values[c];
    if (auto problem = movie_problem(movie)) {
      result.refusals.push_back({line_number, *problem});
      continue;
    }
    result.movies.push_back(std::move(movie));
  }
  if (result.refusals.empty() &&
      result.movies.size() > static_cast<std::size_t>(MAX_CATALOG_MOVIES)) {
    result.refusals.push_back({line_number, "more than " + std::to_string(MAX_CATALOG_MOVIES) +
                                                " movies: the program reads at most " +
                                                std::to_string(CATALOG_FILE_NUMBERS) +
                                                " files of " + std::to_string(MOVIES_PER_FILE)});
  }
  return result;
}

}  // namespace vexlune::server
