#include "catalog/install.h"

#include "app/app.h"
#include "catalog/actions.h"
#include "catalog/loader.h"
#include "catalog/search.h"
#include "text/codepage.h"

namespace vexlune {

void install_catalog(App& app) {
  // The main window belongs to the App, so its handlers may hold the App by reference.
  ui::Window& window = app.main_window();
  for (const Catalog& catalog : CATALOGS) {
    app.loaders.catalog[catalog.page] = [&catalog](App& a, LoadTimer::Claim claim) {
      load_catalog(a, catalog, std::move(claim));
    };
    const CatalogPageControls& page = app.controls().catalog_pages[catalog.page];
    window.on(page.search_button.name(), ui::Event::Click,
              [&app, &catalog] { search_catalog(app, catalog); });
    const ui::ListView& list = page.list;
    window.on(list.name(), ui::Event::ItemRightClick,
              [&app, &list] { select_catalog_row(app, list); });
  }
  const std::string& menu = app.controls().catalog_menu.name();
  window.on_menu_item(menu, 0, [&app] { show_selected_intro(app); });
  window.on_menu_item(menu, 1, [&app] { open_selected_link(app); });
  window.on_menu_item(menu, 2, [&app] { copy_selected_link(app); });
}

}  // namespace vexlune
