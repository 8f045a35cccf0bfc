#pragma once
// A list view over a ui::ListView model, drawn by the toolkit's native tree view so that screen
// readers can read every row and cell. Rows live in the model and the view asks only for the
// cells it draws, so 100,000 rows cost no widget per row; appended rows reach the view as
// appends, which keep the selection and the scroll position.

#include <cstdint>
#include <vector>

#include <wx/dataview.h>
#include <wx/timer.h>

#include "app/ui/control.h"

namespace vexlune::wx {

class VirtualListView : public wxDataViewCtrl {
 public:
  VirtualListView(wxWindow* parent, const wxPoint& place, const wxSize& size, ui::ListView& model);
  ~VirtualListView() override;

  // Takes the row count and the selection from the model and redraws what shows.
  void sync_from_model();

  // The row of an item of this view, -1 for none; the selected row, -1 for none.
  int row_of(const wxDataViewItem& item) const;
  int selected_shown_row() const;

  // What the view shows, for tests: rows, the text of a visible column, a row's screen place.
  int shown_rows() const;
  wxString shown_cell(int row, int visible_column) const;
  wxRect row_rect(int row) const;
  // Cells the toolkit has read from the model so far: what drawing (and redrawing) costs.
  std::uint64_t cells_read() const;

 private:
  class Rows;  // the toolkit's view of the model
  void select_shown(int row);

  ui::ListView& model_;
  wxObjectDataPtr<Rows> rows_;
  wxTimer catch_up_;                  // shows the rest of a large append, a slice per pass
  std::uint64_t drawn_revision_ = 0;  // the model's cells_revision() last drawn
};

}  // namespace vexlune::wx
