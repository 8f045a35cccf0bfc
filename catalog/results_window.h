#pragma once
// ResultsWindow: the matches of one catalog search, handed over when it opens, with the same
// three row actions as the catalog lists.

#include <memory>
#include <string>

#include "app/ui/layout.h"
#include "app/ui/window.h"
#include "catalog/search.h"

namespace vexlune {

class App;

// The window's template (UTF-8); `maker_url` is shown in the status bar.
ui::WindowLayout results_window_layout(const std::string& maker_url);

// A fresh ResultsWindow model that shows `hits` when created, its list's right-click and menu
// bound to the row actions on the result right-clicked last in this window.
std::shared_ptr<ui::Window> make_results_window(App& app, CatalogHits hits);

// Creation: hides the menu bar, titles the window after the keyword and moves the rows into
// the list.
void fill_results(ui::Window& window, CatalogHits hits);

// Opens ResultsWindow modally on `hits`; returns when it is closed.
void open_results_window(App& app, CatalogHits hits);

}  // namespace vexlune
