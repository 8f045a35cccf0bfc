/*
 * Turns a TSV import list into catalog movies and writes them out as the catalog's numbered files.
 * read_import_list splits the text into lines and tab-separated values, fills each CatalogMovie
 * through the COLUMNS member pointers, and records a refusal for each unsound line. write_catalog
 * then slices the movies into files and gives each file's text to replace_file, which writes a
 * temporary file beside the target, flushes it and renames it over the target.
 */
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

// Import list columns, in order.
constexpr std::string CatalogMovie::*COLUMNS[] = {&CatalogMovie::name,       &CatalogMovie::link,
                                                  &CatalogMovie::type,       &CatalogMovie::hd_flag,
                                                  &CatalogMovie::poster_url, &CatalogMovie::intro};

// Loops because write may take fewer bytes than asked. A call interrupted by a signal is retried;
// any other failure, or a write of nothing, throws and names the target rather than the temporary
// file.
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

void replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary file sits in the target's own folder, so the rename below stays on one file
  // system. mkstemp replaces the six X's in place with a unique suffix and creates the file with
  // owner-only permission, which the fchmod below widens to 0644.
  std::string temp = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    throw std::runtime_error("cannot write in " + path.parent_path().string() + ": " +
                             std::strerror(errno));
  try {
    write_all(fd, bytes, path);
    ::fchmod(fd, 0644);
    // The bytes are flushed before the rename, so the name never points at a file whose contents
    // are not yet on disk.
    if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // errno is saved first because the unlink below may overwrite it.
    const int error = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot replace " + path.string() + ": " + std::strerror(error));
  }
  // Flushes the folder so that the rename itself survives a crash. A folder that cannot be opened
  // is passed over, since the new file is already in place.
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void write_catalog(const SitePaths& site, const CatalogFiles& catalog,
                   const std::vector<CatalogMovie>& movies) {
  // File n starts at movie (n - 1) * MOVIES_PER_FILE. A file that starts past the last movie is
  // written empty, so files left from a longer earlier catalog do not keep old movies.
  for (int n = 1; n <= CATALOG_FILE_COUNT; ++n) {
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
  // Splits on LF and drops one trailing CR per line, so both LF and CRLF lists work. Index i of
  // the vector is line i + 1 of the file.
  while (!tsv.empty()) {
    const std::size_t end = tsv.find('\n');
    std::string_view line = tsv.substr(0, end);
    tsv = end == std::string_view::npos ? std::string_view() : tsv.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (!line.empty()) last_content = lines.size();
  }
  // Zero means no line had any text, which includes an empty file.
  if (last_content == 0) {
    result.refusals.push_back(
        {1, "the list is empty: expected a header line, then one movie a line"});
    return result;
  }
  // Starts at index 1, which skips the header without checking it. Blank lines that come before
  // the last text still count, and each is refused for holding one value.
  for (std::size_t i = 1; i < last_content; ++i) {
    line_number = static_cast<int>(i) + 1;
    const std::string_view line = lines[i];
    std::vector<std::string> values;
    std::size_t start = 0;
    while (true) {
      // Every tab starts a new value, so empty fields are kept: "a\t\tb" gives three values with
      // an empty middle one, and a line without tabs gives one value.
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
      movie.*COLUMNS[c] = is_utf8(values[c]) ? trim_catalog_value(values[c]) : values[c];
    if (auto problem = movie_problem(movie)) {
      result.refusals.push_back({line_number, *problem});
      continue;
    }
    result.movies.push_back(std::move(movie));
  }
  // The count limit is reported only when every line was sound, and against the last line read, so
  // the list's own faults are reported first.
  if (result.refusals.empty() &&
      result.movies.size() > static_cast<std::size_t>(MAX_CATALOG_MOVIES)) {
    result.refusals.push_back({line_number, "more than " + std::to_string(MAX_CATALOG_MOVIES) +
                                                " movies: the program reads at most " +
                                                std::to_string(CATALOG_FILE_COUNT) + " files of " +
                                                std::to_string(MOVIES_PER_FILE)});
  }
  return result;
}

}  // namespace vexlune::server
