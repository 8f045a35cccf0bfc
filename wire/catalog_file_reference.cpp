/*
 * Reads a catalog by six separate gatherings, one per label, then puts the k-th value of each list
 * into the k-th row.
 */
#include "wire/catalog_file_reference.h"

#include <algorithm>

#include "text/markers.h"

namespace vexlune {

std::vector<CatalogRow> rows_of(std::array<std::vector<std::string>, CATALOG_COLUMNS> values) {
  const size_t movies = values[COLUMN_NAME].size();
  std::vector<CatalogRow> rows(movies, CatalogRow(CATALOG_COLUMNS));
  for (int column = 0; column < CATALOG_COLUMNS; ++column) {
    std::vector<std::string>& found = values[column];
    // Example: three names and two types leave the third row's type empty, and values past the
    // last name are dropped.
    const size_t usable = std::min(found.size(), movies);  // never read past a short list
    for (size_t k = 0; k < usable; ++k)
      rows[k][column] =
          column == COLUMN_INTRO ? clean_intro(std::move(found[k])) : std::move(found[k]);
  }
  return rows;
}

std::vector<CatalogRow> parse_catalog_file_six_pass(std::string_view text) {
  const auto& labels = catalog_labels();
  std::array<std::vector<std::string>, CATALOG_COLUMNS> values;  // by column
  for (size_t i = 0; i < CATALOG_FIELDS.size(); ++i)
    all_texts_between(text, labels[i], CATALOG_FIELDS[i].end, values[CATALOG_FIELDS[i].column]);
  return rows_of(std::move(values));
}

}  // namespace vexlune
