#pragma once
// The two cloud catalogs: which MainWindow controls show them and where their files live.
// Control names are the UTF-8 spellings of the layout; window models hold them in GBK.

#include <array>
#include <string>
#include <string_view>

#include "app/main_window_layout.h"
#include "wire/catalog_file.h"

namespace vexlune {

// A real catalog holds about 100,000 movies. Files full of tiny records could otherwise turn
// 100 bodies of the fetch's size cap into gigabytes of rows; the load ends at this many.
inline constexpr int MAX_CATALOG_ROWS = 1'000'000;

struct Catalog {
  int page;            // tab index of 选择夹1; its controls are the App's
                       // controls().catalog_pages[page]
  CatalogFiles files;  // where the server publishes it
};

inline constexpr Catalog BAIDU_CATALOG{PAGE_BAIDU, BAIDU_CATALOG_FILES};
inline constexpr Catalog CLOUD360_CATALOG{PAGE_360, CLOUD360_CATALOG_FILES};
inline constexpr std::array<Catalog, 2> CATALOGS{BAIDU_CATALOG, CLOUD360_CATALOG};

}  // namespace vexlune
