#include "skin/install.h"

#include "app/app.h"
#include "skin/skin.h"

namespace vexlune {

std::shared_ptr<SkinState> install_skin(App& app) {
  auto state = std::make_shared<SkinState>();
  state->skin_style = app.appearance.style;
  init_skin_state(*state);
  load_skin_library(*state);
  app.hooks.main_window_created.push_back([state](App& created) {
    state->prefer_dark_skin = created.appearance.prefers_dark;
    attach_skin(*state, SKIN_FILE, "", 180, 0, 0);
  });
  app.hooks.exit.push_back([state](App&) {
    // The mapped library is never unloaded; only the module object goes.
    state->skin_module.reset();
    std::string().swap(state->skin_data);
  });
  return state;
}

}  // namespace vexlune
