/*
 * Names the numbered files of each catalog, finds a catalog by its command-line name, and gives
 * the catalog labels in GBK.
 */
#include "wire/catalog_file.h"

#include "text/codepage.h"
#include "text/text.h"

namespace vexlune {

std::string catalog_file_path(const CatalogFiles& files, int number) {
  return concat(files.path_prefix, to_text(number), ".txt");
}

const CatalogFiles* find_catalog_files(std::string_view name) {
  for (const CatalogFiles& files : CATALOG_FILE_SETS)
    if (files.name == name) return &files;
  return nullptr;
}

const std::array<std::string, CATALOG_COLUMNS>& catalog_labels() {
  static const auto labels = [] {
    std::array<std::string, CATALOG_COLUMNS> out;
    // Indexed by field order, not by column: entry 4 is the introduction label, though
    // COLUMN_INTRO is 5.
    for (size_t i = 0; i < CATALOG_FIELDS.size(); ++i)
      out[i] = gbk(CATALOG_FIELDS[i].label);
    return out;
  }();
  return labels;
}

}  // namespace vexlune
