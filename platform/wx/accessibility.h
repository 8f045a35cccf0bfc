#pragma once
// What a screen reader is told about a widget beyond what wx tells it: the role its look
// promises (a link, a status bar), and nothing at all for a panel that only holds others.

#include <wx/window.h>

namespace vexlune::wx {

enum class Role { Label, Link, StatusBar, Layout };

void set_role(wxWindow* widget, Role role);

// A group box without a caption only arranges others: no empty caption for a reader to land on.
void caption_group(wxWindow* group_box, const wxString& caption);

// A label is read as a label only while it has text: an empty one is nothing to hear.
void label_while_not_empty(wxWindow* label, const wxString& text);

}  // namespace vexlune::wx
