/*
 * Handles the right-click on a catalog row and the items of its menu. select_catalog_row copies
 * the selected row's link, name, poster and introduction into a SelectedRow. The three item
 * handlers then act only on that copy, so they see the row as it was when the menu opened.
 */
#include "catalog/actions.h"

#include "app/app.h"
#include "app/open_link.h"
#include "catalog/catalog.h"
#include "catalog/intro_window.h"
#include "text/codepage.h"
#include "wire/catalog_file.h"

namespace vexlune {

bool remember_selected_row(const ui::ListView& list, std::string& link, MovieIntro& movie) {
  const int row = list.selected_row();
  std::string name = list.cell(row, COLUMN_NAME);
  // A row without a name means nothing is selected or its cells are not yet written; returning
  // before any assignment keeps the earlier selection as it was.
  if (name.empty()) return false;
  link = list.cell(row, COLUMN_LINK);
  movie.selected_name = std::move(name);
  movie.selected_poster_url = list.cell(row, COLUMN_POSTER_URL);
  movie.selected_intro = list.cell(row, COLUMN_INTRO);
  return true;
}

void select_catalog_row(App& app, SelectedRow& selected, const ui::ListView& list) {
  if (remember_selected_row(list, selected.selected_link, selected.movie))
    ui::pop_up_menu(app.desktop(), app.main_window(), gbk("菜单"));
}

void show_selected_intro(App& app, const SelectedRow& selected) {
  open_intro_window(app, selected.movie);
}

void open_selected_link(App& app, const SelectedRow& selected) {
  open_link(app.desktop(), selected.selected_link);
}

void copy_selected_link(App& app, const SelectedRow& selected) {
  app.desktop().set_clipboard(selected.selected_link);
}

}  // namespace vexlune
