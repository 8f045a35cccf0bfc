/*
 * Builds a catalog file's path from its prefix, the number and ".txt".
 */
#include "catalog/catalog.h"

#include "text/codepage.h"
#include "text/text.h"

namespace vexlune {

std::string catalog_file_path(const Catalog& catalog, int number) {
  return concat(catalog.path_prefix, to_text(number), ".txt");
}

}  // namespace vexlune
