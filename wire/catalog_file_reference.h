#pragma once
// The plain reading of a catalog file, six gatherings one after another, that the program's
// one-pass parser must match byte for byte, and falls back on where its labels do not suit it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "wire/catalog_file.h"

namespace vexlune {

// Rows from the values gathered per column: one row per name, the introduction cleaned, cells
// of shorter lists left empty.
std::vector<CatalogRow> rows_of(std::array<std::vector<std::string>, CATALOG_COLUMNS> values);

// The file read as six gatherings by all_texts_between, one per label.
std::vector<CatalogRow> parse_catalog_file_six_pass(std::string_view text);

}  // namespace vexlune
