/*
 * Builds ResultsWindow from its GBK-converted template and binds its handlers to one
 * ResultsSelection, shared by the right-click handler and the three menu items. On creation the
 * search hits move into the list. A right-click on a row records its link and movie and pops up
 * the menu. The menu's items open IntroWindow, open the link or copy it, all acting on the row
 * recorded last.
 */
#include "catalog/results_window.h"

#include "app/app.h"
#include "app/main_window_layout.h"
#include "app/open_link.h"
#include "app/ui/gbk_layout.h"
#include "catalog/actions.h"
#include "catalog/catalog.h"
#include "catalog/intro_window.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/catalog_file.h"

namespace vexlune {

using ui::ControlKind;

ui::WindowLayout results_window_layout(const std::string& maker_url) {
  std::vector<ui::ControlLayout> c;
  // These are the same columns as the catalog lists, so the rows of a search fit cell for cell.
  c.push_back({.kind = ControlKind::ListView,
               .name = "超级列表框2",
               .place = {8, 8, 670, 352},
               .columns = catalog_columns()});
  c.push_back({.kind = ControlKind::StatusBar,
               .name = "状态条1",
               .columns = {{"Vexlune资源器：", 85},
                           {"v3.0", 30},
                           {"官方网站：", 70},
                           {maker_url, 110},
                           {"说明：", 50},
                           {"提供最新最全的电影资源就找Vexlune", 330}}});
  // Item order matters: the handlers in make_results_window bind to these by index 0, 1 and 2.
  c.push_back(
      {.kind = ControlKind::Menu, .name = "菜单", .items = {"影片介绍", "打开资源", "复制地址"}});
  return {.name = "ResultsWindow", .place = {50, 50, 690, 417}, .controls = std::move(c)};
}

namespace {

// The result last right-clicked in one ResultsWindow. The window keeps its own link: the main
// window's selected row stays as it was.
struct ResultsSelection {
  std::string results_link;
  MovieIntro movie;
};

void select_result_row(App& app, ui::Window& window, ResultsSelection& selection) {
  // The menu pops up only when remember_selected_row reports that a row was recorded.
  if (remember_selected_row(window.list(gbk("超级列表框2")), selection.results_link,
                            selection.movie))
    ui::pop_up_menu(app.desktop(), window, gbk("菜单"));
}

}  // namespace

std::shared_ptr<ui::Window> make_results_window(App& app, CatalogHits hits) {
  auto window = std::make_shared<ui::Window>(
      ui::gbk_window_layout(results_window_layout(app.endpoints().maker_url)));
  // The handlers live inside the window, so a plain reference to it cannot dangle.
  ui::Window& self = *window;
  // Each handler holds a share, so the selection lives as long as any of them does.
  auto selection = std::make_shared<ResultsSelection>();
  const std::string list = gbk("超级列表框2");
  const std::string menu = gbk("菜单");
  // Created once per window: the rows move into its list then.
  self.on("", ui::Event::Created,
          [&self, hits = std::move(hits)]() mutable { fill_results(self, std::move(hits)); });
  self.on(list, ui::Event::ItemRightClick,
          [&app, &self, selection] { select_result_row(app, self, *selection); });
  // IntroWindow opens modally on top of this one, from a copy of the recorded movie.
  self.on_menu_item(menu, 0, [&app, selection] { open_intro_window(app, selection->movie); });
  self.on_menu_item(menu, 1,
                    [&app, selection] { open_link(app.desktop(), selection->results_link); });
  self.on_menu_item(menu, 2,
                    [&app, selection] { app.desktop().set_clipboard(selection->results_link); });
  return window;
}

void fill_results(ui::Window& window, CatalogHits hits) {
  // Hidden so that the menu shows only as the right-click pop-up.
  window.control(gbk("菜单")).set_visible(false);
  window.set_title(concat(hits.hit_keyword, gbk(" - 搜索结果")));
  window.list(gbk("超级列表框2")).append_rows(std::move(hits.rows));
}

void open_results_window(App& app, CatalogHits hits) {
  app.desktop().show_modal(make_results_window(app, std::move(hits)));
}

}  // namespace vexlune
