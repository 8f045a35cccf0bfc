#include "catalog/search.h"

#include "app/app.h"
#include "catalog/results_window.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/catalog_file.h"

namespace vexlune {

std::optional<CatalogHits> collect_catalog_hits(App& app, const Catalog& catalog) {
  const CatalogPageControls& page = app.controls().catalog_pages[catalog.page];
  CatalogHits hits{.hit_keyword = page.keyword_box.text()};
  if (hits.hit_keyword.empty()) return std::nullopt;
  // One lock for the whole pass: the rows present now are searched, and a load appending
  // meanwhile waits for the pass rather than for each cell.
  page.list.visit_rows([&](int, TextRows::View row) {
    if (row.size() < CATALOG_COLUMNS || find(row[COLUMN_NAME], hits.hit_keyword) < 1) return;
    const std::size_t hit = hits.rows.add_row();
    for (int column = 0; column < CATALOG_COLUMNS; ++column)
      hits.rows.set(hit, column, row[column]);
  });
  return hits;
}

void search_catalog(App& app, const Catalog& catalog) {
  if (std::optional<CatalogHits> hits = collect_catalog_hits(app, catalog))
    open_results_window(app, std::move(*hits));
}

}  // namespace vexlune
