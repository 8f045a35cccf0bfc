#pragma once
// The skin as a feature of the program: our skin library mapped when the feature is installed,
// our skin attached as the first step of the main window's creation, freed at the program's end.

#include <memory>

#include "skin/skin_state.h"

namespace vexlune {

class App;

// Installs the skin into `app` and returns its state (tests look at it; the App keeps it).
std::shared_ptr<SkinState> install_skin(App& app);

}  // namespace vexlune
