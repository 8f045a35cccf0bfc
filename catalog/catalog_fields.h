#pragma once
// The six labelled fields of a catalog file, shared by the parser and its six-pass reference.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_file.h"

namespace vexlune {

struct CatalogField {
  int column;
  std::string_view label;  // UTF-8 here, GBK on the wire
  std::string_view end;
};

// In the order they are gathered. Short fields end at one bar; the poster URL and the
// introduction, which may hold bars, at five.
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

// Rows from the values gathered per column: one row per name, the introduction cleaned, cells
// of shorter lists left empty.
std::vector<CatalogRow> rows_of(std::array<std::vector<std::string>, CATALOG_COLUMNS> values);

// The file read as six gatherings by all_texts_between, one per label: the plain reading that
// parse_catalog_file must match byte for byte.
std::vector<CatalogRow> parse_catalog_file_six_pass(std::string_view text);

}  // namespace vexlune
