#pragma once

#include <optional>
#include <string>

#include "catalog/catalog.h"
#include "text/text_rows.h"

namespace vexlune {

class App;

// The matches of one catalog search, which ResultsWindow is opened with (GBK).
struct CatalogHits {
  std::string hit_keyword;
  TextRows rows{CATALOG_COLUMNS};  // whole rows of the catalog's list, in list order
};

// Every row of the catalog's list whose name holds the keyword (exact, case-sensitive, matching
// only at GBK character boundaries), in list order. Only the rows present when it starts are
// searched. Nothing when the keyword box is empty.
std::optional<CatalogHits> collect_catalog_hits(App& app, const Catalog& catalog);

// The search button: collect_catalog_hits, then ResultsWindow with them, modally.
void search_catalog(App& app, const Catalog& catalog);

}  // namespace vexlune
