#pragma once
// Draws the windows with the App's style (the colours and font the skin set), through GTK CSS:
// every widget is a native one (lists, links and status bars included). Applies to every window
// shown from then on, message boxes included. Colours the program writes itself are set on their
// widgets by wx and so stay above the skin.

#include <cstdint>

#include <wx/colour.h>

#include "app/ui/style.h"

namespace vexlune::wx {

// Notes whether the desktop prefers a dark theme (GTK's preference).
void note_desktop_theme(ui::Appearance& appearance);

// From now on windows take `style`; an empty style leaves the desktop's look.
void use_style(const ui::Style& style);

// The colour a label shows for the program's colour value 0x00BBGGRR: black, which the
// program leaves its labels unless it writes a colour, takes the style's text colour.
wxColour label_colour(std::uint32_t bgr);

}  // namespace vexlune::wx
