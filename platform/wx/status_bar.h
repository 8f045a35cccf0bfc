#pragma once
// A status bar as a row of native labels at its parts' widths, docked to the bottom of the
// client area: wxGTK draws its own status bar, which screen readers cannot read.

#include <wx/window.h>

#include "app/ui/control.h"

namespace vexlune::wx {

// The bar for `model`'s parts, inside `client` and kept at its bottom edge as it resizes.
wxWindow* make_status_bar(wxWindow* client, const ui::StatusBar& model);

// Shows the parts' texts; a part whose text did not change is left alone.
void show_status_parts(wxWindow* bar, const ui::StatusBar& model);

}  // namespace vexlune::wx
