#include "platform/wx/list_view.h"

#include <algorithm>

#include "platform/wx/display_text.h"

namespace vexlune::wx {
namespace {

// Rows added to the view in one pass of the event loop.
constexpr unsigned ROWS_PER_PASS = 5000;

}  // namespace

// Rows by index, cells read from the model when drawn. Width-0 columns of the layout are not
// shown at all (their data stays in the model), so visible column k is model column shown_[k].
class VirtualListView::Rows : public wxDataViewVirtualListModel {
 public:
  Rows(const ui::ListView& model, std::vector<int> shown)
      : wxDataViewVirtualListModel(0), model_(model), shown_(std::move(shown)) {}

  unsigned GetColumnCount() const override { return static_cast<unsigned>(shown_.size()); }
  wxString GetColumnType(unsigned) const override { return "string"; }
  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
    ++reads_;
    value = column < shown_.size() ? to_wx(model_.cell(static_cast<int>(row), shown_[column]))
                                   : wxString();
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

  int model_column(int visible) const { return shown_.at(static_cast<std::size_t>(visible)); }
  std::uint64_t reads() const { return reads_; }

 private:
  mutable std::uint64_t reads_ = 0;  // cells the toolkit asked for, on the UI thread only
  const ui::ListView& model_;
  const std::vector<int> shown_;
};

VirtualListView::VirtualListView(wxWindow* parent, const wxPoint& place, const wxSize& size,
                                 ui::ListView& model)
    : wxDataViewCtrl(parent, wxID_ANY, place, size, wxDV_SINGLE | wxDV_ROW_LINES),
      model_(model),
      catch_up_(this) {
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { sync_from_model(); }, catch_up_.GetId());
  const std::vector<ui::Column>& columns = model.layout().columns;
  std::vector<int> shown;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].width > 0) shown.push_back(static_cast<int>(i));
  }
  rows_ = new Rows(model, shown);
  AssociateModel(rows_.get());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const ui::Column& column = columns[static_cast<std::size_t>(shown[k])];
    AppendTextColumn(to_wx(column.title), static_cast<unsigned>(k), wxDATAVIEW_CELL_INERT,
                     column.width, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
  }
}

VirtualListView::~VirtualListView() = default;

void VirtualListView::sync_from_model() {
  const unsigned rows = static_cast<unsigned>(model_.row_count());
  const unsigned shown = rows_->GetCount();
  if (rows < shown) {
    rows_->Reset(rows);  // emptied: one rebuild beats a notice per row
  } else if (rows > shown) {
    // The toolkit's view does work per new row; a large append is shown in slices, each in a
    // pass of its own, so that the window keeps answering while 100,000 rows arrive.
    const unsigned slice_end = std::min(rows, shown + ROWS_PER_PASS);
    if (shown == 0) {
      rows_->Reset(slice_end);  // a first fill has no selection or scroll position to keep
    } else {
      // Appends one by one keep the selection and the scroll position, which a reset loses.
      for (unsigned row = shown; row < slice_end; ++row)
        rows_->RowAppended();
    }
    // The rest comes on a timer, not a queued call: the toolkit's own events (input, painting)
    // get their turn in between even while a worker appends without pause.
    if (slice_end < rows && !catch_up_.IsRunning()) catch_up_.StartOnce(1);
  }
  select_shown(model_.selected_row());
  // Appended rows are drawn as they scroll into view; the rows shown now are repainted only
  // when a cell may have changed in place.
  const std::uint64_t revision = model_.cells_revision();
  if (revision != drawn_revision_) {
    drawn_revision_ = revision;
    Refresh();
  }
}

void VirtualListView::select_shown(int row) {
  if (selected_shown_row() == row) return;
  if (row < 0 || row >= static_cast<int>(rows_->GetCount())) {
    UnselectAll();
  } else {
    Select(rows_->GetItem(static_cast<unsigned>(row)));
  }
}

int VirtualListView::row_of(const wxDataViewItem& item) const {
  return item.IsOk() ? static_cast<int>(rows_->GetRow(item)) : -1;
}

int VirtualListView::selected_shown_row() const {
  return HasSelection() ? row_of(GetSelection()) : -1;
}

std::uint64_t VirtualListView::cells_read() const {
  return rows_->reads();
}

int VirtualListView::shown_rows() const {
  return static_cast<int>(rows_->GetCount());
}

wxString VirtualListView::shown_cell(int row, int visible_column) const {
  wxVariant value;
  rows_->GetValueByRow(value, static_cast<unsigned>(row), static_cast<unsigned>(visible_column));
  return value.GetString();
}

wxRect VirtualListView::row_rect(int row) const {
  const wxRect rect = GetItemRect(rows_->GetItem(static_cast<unsigned>(row)), GetColumn(0));
  return {ClientToScreen(rect.GetPosition()), rect.GetSize()};
}

}  // namespace vexlune::wx
