/*
 * Installs the four features into the App in fixed order: skin, catalog, search, board.
 */
#include "program/install_features.h"

#include "board/install.h"
#include "catalog/install.h"
#include "search/install.h"
#include "skin/install.h"

namespace vexlune {

void install_features(App& app) {
  install_skin(app);
  install_catalog(app);
  install_search(app);
  install_board(app);
}

}  // namespace vexlune
