/*
 * Wires every catalog in CATALOGS into the App: a page loader, a search handler and a right-click
 * handler per catalog page, plus the three menu items, all sharing one SelectedRow.
 */
#include "catalog/install.h"

#include "app/app.h"
#include "catalog/actions.h"
#include "catalog/loader.h"
#include "catalog/search.h"
#include "text/codepage.h"

namespace vexlune {

std::shared_ptr<SelectedRow> install_catalog(App& app) {
  // The main window belongs to the App, so its handlers may hold the App by reference.
  ui::Window& window = app.main_window();
  auto selected = std::make_shared<SelectedRow>();
  for (const Catalog& catalog : CATALOGS) {
    // The lambda keeps a reference into CATALOGS, not a copy, so the catalog entries must outlive
    // the App's loaders.
    app.loaders.catalog[catalog.page] = [&catalog](App& a, LoadTimer::Claim claim) {
      load_catalog(a, catalog, std::move(claim));
    };
    const CatalogPageControls& page = app.controls().catalog_pages[catalog.page];
    window.on(page.search_button.name(), ui::Event::Click,
              [&app, &catalog] { search_catalog(app, catalog); });
    const ui::ListView& list = page.list;
    window.on(list.name(), ui::Event::ItemRightClick,
              [&app, selected, &list] { select_catalog_row(app, *selected, list); });
  }
  const std::string& menu = app.controls().catalog_menu.name();
  window.on_menu_item(menu, 0, [&app, selected] { show_selected_intro(app, *selected); });
  window.on_menu_item(menu, 1, [&app, selected] { open_selected_link(app, *selected); });
  window.on_menu_item(menu, 2, [&app, selected] { copy_selected_link(app, *selected); });
  // The exit hook holds its own share, so the row stays valid until release_selected_row runs at
  // the program's end.
  app.hooks.exit.push_back([selected](App&) { release_selected_row(*selected); });
  return selected;
}

}  // namespace vexlune
