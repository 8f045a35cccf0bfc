#pragma once
// Writing a catalog's numbered files: the records checked against what the format can carry,
// then every file replaced atomically.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/site.h"
#include "wire/catalog_file.h"

namespace vexlune::server {

inline constexpr int MAX_CATALOG_MOVIES = CATALOG_FILE_COUNT * MOVIES_PER_FILE;

// Writes files 1 to CATALOG_FILE_COUNT of the catalog below www/, MOVIES_PER_FILE movies a
// file and the rest empty, each by rename over the old one. The movies must have no problem.
void write_catalog(const SitePaths& site, const CatalogFiles& catalog,
                   const std::vector<CatalogMovie>& movies);

// Replaces `path` with `bytes`: written beside it, flushed to disk, then renamed over it, so a
// reader sees the old file or the new one, never a part. Throws std::runtime_error.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

struct ImportLine {
  int line = 0;  // 1-based, the header being line 1
  std::string reason;
};

// Reads the UTF-8 TSV (a header line, then name, link, type, HD note, poster URL,
// introduction). Returns the movies, or the refusals of every unsound line.
struct ImportResult {
  std::vector<CatalogMovie> movies;
  std::vector<ImportLine> refusals;
};
ImportResult read_import_list(std::string_view tsv);

}  // namespace vexlune::server
