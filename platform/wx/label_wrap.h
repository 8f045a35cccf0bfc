#pragma once
// Breaking a label's text into lines, as a Windows label does: between words and between any
// two Chinese characters, with the spaces at a break dropped.

#include <functional>

#include <wx/string.h>

namespace vexlune::wx {

// How wide a piece of text is drawn, in pixels.
using TextWidth = std::function<int(const wxString&)>;

// `text` with line breaks put in so that no line is wider than `width`; a single word wider
// than that keeps its own line.
wxString wrap_to_width(const wxString& text, int width, const TextWidth& measure);

}  // namespace vexlune::wx
