#pragma once
// A catalog as the maker's server publishes it: numbered GBK files of labelled fields
// ("电影名字：" value "|"), gathered label by label over the whole file, so that the k-th value
// of every label belongs to the k-th movie. The server writes them, the program reads them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_rows.h"

namespace vexlune {

// Where one catalog's files live: file N is path_prefix + N + ".txt".
struct CatalogFiles {
  std::string_view name;  // on the server's command line
  std::string_view path_prefix;
};

inline constexpr CatalogFiles BAIDU_CATALOG_FILES{"baiduyun", "/baiduyun/yun"};
inline constexpr CatalogFiles CLOUD360_CATALOG_FILES{"360yunpan", "/360yunpan/"};
inline constexpr std::array<CatalogFiles, 2> CATALOG_FILE_SETS{BAIDU_CATALOG_FILES,
                                                               CLOUD360_CATALOG_FILES};

// The program reads files 1 to this number; the server writes every one of them.
inline constexpr int CATALOG_FILE_COUNT = 100;

// "/baiduyun/yun7.txt", "/360yunpan/7.txt": the number in decimal without leading zeros.
std::string catalog_file_path(const CatalogFiles& files, int number);
// The catalog of that command-line name, or null.
const CatalogFiles* find_catalog_files(std::string_view name);

// List-view columns of a catalog record (name, link, type, hd_flag, poster_url, intro).
inline constexpr int COLUMN_NAME = 0;
inline constexpr int COLUMN_LINK = 1;
inline constexpr int COLUMN_TYPE = 2;
inline constexpr int COLUMN_HD_FLAG = 3;
inline constexpr int COLUMN_POSTER_URL = 4;
inline constexpr int COLUMN_INTRO = 5;
inline constexpr int CATALOG_COLUMNS = 6;

struct CatalogField {
  int column;
  std::string_view label;  // UTF-8 here, GBK on the wire
  std::string_view end;
};

// In the order they are gathered and written. Short fields end at one bar; the poster URL and
// the introduction, which may hold bars, at five.
inline constexpr std::array<CatalogField, CATALOG_COLUMNS> CATALOG_FIELDS{{
    {COLUMN_NAME, "电影名字：", "|"},
    {COLUMN_LINK, "影片资源：", "|"},
    {COLUMN_TYPE, "类型：", "|"},
    {COLUMN_HD_FLAG, "是否高清：", "|"},
    {COLUMN_INTRO, "影片介绍：", "|||||"},
    {COLUMN_POSTER_URL, "海报：", "|||||"},
}};

// The labels in GBK, in the order of CATALOG_FIELDS.
const std::array<std::string, CATALOG_COLUMNS>& catalog_labels();

// ---- Reading (the program) ----

using CatalogRow = std::vector<std::string>;

// One list-view row per name found, cells in column order, the introduction cleaned. A file
// whose other labels ran out early (an empty or missing value) leaves those cells empty.
// `text` is GBK, already cut at its first NUL.
TextRows parse_catalog_file(std::string_view text);

// Deletes "&rdquo;", "&mdash;", "&middot;", "&ldquo;", the six characters \n\n\t as written in
// the file, and "&hellip;", in that order; entities are deleted, not decoded.
std::string clean_intro(std::string intro);
// The same, appended to `out`.
void append_clean_intro(std::string_view intro, std::string& out);

// ---- Writing (the server) ----

// One movie, UTF-8, in the column order of the server's import list.
struct CatalogMovie {
  std::string name, link, type, hd_flag, poster_url, intro;
};

// The value without the ASCII and full-width spaces at its ends, which the program trims.
std::string trim_catalog_value(std::string_view value);

// Why the movie cannot be written so that the program reads it back exactly, or nothing.
std::optional<std::string> movie_problem(const CatalogMovie& movie);

// One file's GBK text for movies [first, first + count). The movies must have no problem.
std::string catalog_file_text(const std::vector<CatalogMovie>& movies, std::size_t first,
                              std::size_t count);

}  // namespace vexlune
