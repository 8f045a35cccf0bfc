#pragma once

#include <string>

#include "app/load_timer.h"
#include "catalog/catalog.h"

namespace vexlune {

class App;

// Reads the catalog's files 1, 2, ... into its list view, one append per file in file order,
// until a file comes back empty, file CATALOG_FILE_COUNT is done or `max_rows` rows are in; up
// to eight files are fetched ahead meanwhile. Runs the load timer and then writes the time
// taken to the catalog's label; ends `claim` last. Runs on a worker; the tab click starts it
// only on an empty list, with the claim it took.
void load_catalog(App& app, const Catalog& catalog, LoadTimer::Claim claim,
                  int max_rows = MAX_CATALOG_ROWS);

// "加载完成  共耗时：[ N ] 毫秒" in GBK.
std::string load_finished_text(int ticks);

}  // namespace vexlune
