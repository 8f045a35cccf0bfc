/*
 * Builds a status bar as a panel of fixed-width labels, one per model column, and keeps it docked
 * along the bottom of the client window. The labels' texts are refreshed later from the model's
 * part texts, matched to the labels by child order.
 */
#include "platform/wx/status_bar.h"

#include <algorithm>

#include <wx/panel.h>
#include <wx/stattext.h>

#include "platform/wx/accessibility.h"
#include "platform/wx/display_text.h"

namespace vexlune::wx {
namespace {

// The layouts' status bars are 20 pixels high, docked at the bottom.
constexpr int STATUS_BAR_HEIGHT = 20;
// Space around a part's text.
constexpr int STATUS_PART_PADDING = 3;

}  // namespace

wxWindow* make_status_bar(wxWindow* client, const ui::StatusBar& model) {
  auto* bar = new wxPanel(client, wxID_ANY);
  set_role(bar, Role::StatusBar);
  int left = STATUS_PART_PADDING;
  for (const ui::Column& part : model.layout().columns) {
    // Each label starts at the sum of the earlier parts' widths, and a part narrower than the
    // padding gets width 0. Example: widths 100 and 80 put labels at x=3 and x=103, 97 and 77
    // pixels wide.
    new wxStaticText(bar, wxID_ANY, wxString(), wxPoint(left, STATUS_PART_PADDING),
                     wxSize(std::max(part.width - STATUS_PART_PADDING, 0),
                            STATUS_BAR_HEIGHT - STATUS_PART_PADDING),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    left += part.width;
  }
  const auto dock = [bar, client] {
    const wxSize area = client->GetClientSize();
    bar->SetSize(0, area.y - STATUS_BAR_HEIGHT, area.x, STATUS_BAR_HEIGHT);
  };
  // Skip lets the client's own size handling still run, and the bar is then docked again at the
  // new height.
  client->Bind(wxEVT_SIZE, [dock](wxSizeEvent& event) {
    event.Skip();
    dock();
  });
  dock();
  return bar;
}

void show_status_parts(wxWindow* bar, const ui::StatusBar& model) {
  int part = 0;
  for (wxWindow* label : bar->GetChildren()) {
    const wxString text = to_wx(model.part_text(part++));
    if (label->GetLabel() != text) label->SetLabel(text);
    label_while_not_empty(label, text);
  }
}

}  // namespace vexlune::wx
