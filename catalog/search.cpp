#include "catalog/search.h"

#include <array>

#include "app/app.h"
#include "catalog/results_window.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/catalog_file.h"

namespace vexlune {

bool collect_catalog_hits(App& app, const Catalog& catalog) {
  const CatalogPageControls& page = app.controls().catalog_pages[catalog.page];
  std::string keyword = page.keyword_box.text();
  if (keyword.empty()) return false;
  const ui::ListView& list = page.list;
  AppState& state = app.state;
  std::array<std::vector<std::string>*, CATALOG_COLUMNS> columns{};
  columns[COLUMN_NAME] = &state.hit_names;
  columns[COLUMN_LINK] = &state.hit_links;
  columns[COLUMN_TYPE] = &state.hit_types;
  columns[COLUMN_HD_FLAG] = &state.hit_hd_flags;
  columns[COLUMN_POSTER_URL] = &state.hit_posters;
  columns[COLUMN_INTRO] = &state.hit_intros;
  // One lock for the whole pass: the rows present now are searched, and a load appending
  // meanwhile waits for the pass rather than for each cell.
  list.visit_rows([&](int, TextRows::View row) {
    if (row.size() < CATALOG_COLUMNS || find(row[COLUMN_NAME], keyword) < 1) return;
    for (int column = 0; column < CATALOG_COLUMNS; ++column)
      columns[column]->emplace_back(row[column]);
  });
  state.hit_keyword = std::move(keyword);
  return true;
}

void search_catalog(App& app, const Catalog& catalog) {
  if (collect_catalog_hits(app, catalog)) open_results_window(app);
}

}  // namespace vexlune
