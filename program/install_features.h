#pragma once
// The composition root: every feature the program is made of, installed into a fresh App.

namespace vexlune {

class App;

// Binds the skin, the catalogs, the search and the board to `app`: the FeatureInstaller that
// start_app runs after the main window's own handlers are bound and before it is created.
void install_features(App& app);

}  // namespace vexlune
