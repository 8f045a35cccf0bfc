#pragma once
// Draws the windows with the colours and font the skin library set, through GTK CSS: every
// widget is a native one (lists, links and status bars included). Applies to every window shown
// from then on, message boxes included. Colours the program writes itself
// are set on their widgets by wx and so stay above the skin.

#include <cstdint>

#include <wx/colour.h>

#include "skin/skin_state.h"

namespace vexlune::wx {

// Tells the skin attachment whether the desktop prefers a dark theme (GTK's preference).
void note_desktop_theme(SkinState& state);

// From now on windows take `style`; an empty style leaves the desktop's look.
void use_skin_style(const SkinStyle& style);

// The colour a label shows for the program's colour value 0x00BBGGRR: black, which the
// program leaves its labels unless it writes a colour, takes the skin's text colour.
wxColour label_colour(std::uint32_t bgr);

}  // namespace vexlune::wx
