// 100,000 rows appended from a worker (100 batches of 1,000, as a catalog load appends them)
// into the list view, on a private Xvfb: the time until the last row is shown, the longest
// stall of the UI thread meanwhile, and how many cells the toolkit read from the model (what
// drawing and redrawing cost). Beside it, in the same run, two baselines: the same view
// repainting every shown row on every change, and the report list control that the view
// replaced (self-drawn, which screen readers cannot read).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "app/ui/window.h"
#include "platform/wx/backend.h"
#include "platform/wx/change_relay.h"
#include "platform/wx/display_text.h"
#include "platform/wx/list_view.h"
#include "platform/wx/testing/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using vexlune::ui::ListView;

constexpr int ROWS = 100000;
constexpr int BATCH = 1000;

// The former view: a virtual report list control.
class ReportListBaseline : public wxListCtrl {
 public:
  ReportListBaseline(wxWindow* parent, const wxPoint& place, const wxSize& size, ListView& model)
      : wxListCtrl(parent, wxID_ANY, place, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
        model_(model) {
    for (const vexlune::ui::Column& column : model.layout().columns)
      AppendColumn(vexlune::wx::to_wx(column.title), wxLIST_FORMAT_LEFT, column.width);
  }
  void sync_from_model() {
    if (GetItemCount() != model_.row_count()) SetItemCount(model_.row_count());
    Refresh();
  }
  int shown_rows() const { return GetItemCount(); }
  std::uint64_t cells_read() const { return reads_; }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    ++reads_;
    return vexlune::wx::to_wx(model_.cell(static_cast<int>(item), static_cast<int>(column)));
  }

 private:
  ListView& model_;
  mutable std::uint64_t reads_ = 0;
};

// The view as it was: every change, appends included, repaints the rows shown.
class RepaintOnEveryChange : public vexlune::wx::VirtualListView {
 public:
  using VirtualListView::VirtualListView;
  void sync_from_model() {
    VirtualListView::sync_from_model();
    Refresh();
  }
};

struct Figures {
  double last_row_shown_ms;
  double longest_stall_ms;
  std::uint64_t cells_read;
};

template <typename View>
Figures fill(const char* name) {
  vexlune::ui::Window window(vexlune::ui::WindowLayout{
      .name = "w",
      .controls = {{.kind = vexlune::ui::ControlKind::ListView,
                    .name = "list",
                    .columns = {{"name", 200}, {"link", 250}, {"type", 100}}}}});
  ListView& model = window.list("list");
  auto* frame = new wxFrame(nullptr, wxID_ANY, name, {0, 0}, {640, 480});
  View* view = new View(frame, wxPoint(0, 0), wxSize(600, 400), model);
  frame->Show();
  auto relay =
      std::make_shared<vexlune::wx::ChangeRelay>(window, [view](int) { view->sync_from_model(); });
  window.set_observer(relay);

  wxGUIEventLoop loop;
  Figures figures{};
  const Clock::time_point start = Clock::now();
  Clock::time_point last_tick = start;
  double longest = 0;
  wxTimer ticker;
  ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last_tick).count());
    last_tick = now;
    if (view->shown_rows() == ROWS) {
      figures.last_row_shown_ms = std::chrono::duration<double, std::milli>(now - start).count();
      loop.Exit();
    }
  });
  ticker.Start(2);
  std::thread worker([&model] {
    for (int first = 0; first < ROWS; first += BATCH) {
      std::vector<ListView::Row> rows;
      for (int i = first; i < first + BATCH; ++i)
        rows.push_back(
            {"movie " + std::to_string(i), "http://pan.example/s/" + std::to_string(i), "action"});
      model.append_rows(std::move(rows));
    }
  });
  loop.Run();
  worker.join();
  ticker.Stop();
  wxTheApp->ProcessPendingEvents();
  figures.cells_read = view->cells_read();
  relay->detach();
  window.set_observer(nullptr);
  delete frame;  // now, while the model it reads still exists
  wxTheApp->ProcessPendingEvents();
  figures.longest_stall_ms = longest;  // the timer's 2 ms period included
  return figures;
}

}  // namespace

int main() {
  vexlune::wx::testing::Xvfb xvfb;
  if (xvfb.display().empty()) {
    std::fprintf(stderr, "bench_wx_list: no Xvfb\n");
    return 1;
  }
  vexlune::wx::testing::use_display(xvfb.display());
  char name[] = "bench_wx_list";
  char* argv[] = {name, nullptr};
  if (!vexlune::wx::start_wx(1, argv)) return 1;
  std::printf("%d rows appended from a worker in batches of %d\n", ROWS, BATCH);
  std::printf("%-40s %18s %20s %12s\n", "view", "last row shown", "longest UI stall", "cells read");
  auto print = [](const char* view, const Figures& f) {
    std::printf("%-40s %15.1f ms %17.1f ms %12llu\n", view, f.last_row_shown_ms, f.longest_stall_ms,
                static_cast<unsigned long long>(f.cells_read));
  };
  for (int round = 0; round < 3; ++round) {
    print("native tree view (this program)", fill<vexlune::wx::VirtualListView>("tree view"));
    print("same, repainting on every change", fill<RepaintOnEveryChange>("tree view, repaint"));
    print("self-drawn report list (former view)", fill<ReportListBaseline>("report list"));
  }
  return 0;
}
