/*
 * Exercises the list view, status bar and plain controls of a Window built from one small layout
 * table, with a CountingObserver attached through set_observer to count change notices per control
 * name. The list tests cover how rows are cut or padded to the column count, how reads and writes
 * outside the rows behave, how the selection behaves, and when cells_revision moves. The last test
 * appends from a worker thread while this thread reads, then checks that every notice came from
 * that worker.
 */
#include "app/ui/control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/window.h"

namespace vexlune::ui {
namespace {

// The list's third column has width 0; CellsOutsideTheRowsReadEmptyAndIgnoreWrites relies on it
// still storing data. The label's text "default" is what the no-op set_text check writes back.
WindowLayout small_window() {
  return {
      .name = "TestWindow",
      .title = "t",
      .place = {0, 0, 100, 100},
      .controls = {
          {.kind = ControlKind::ListView,
           .name = "list",
           .columns = {{"a", 10}, {"b", 10}, {"c", 0}}},
          {.kind = ControlKind::StatusBar, .name = "status", .columns = {{"one", 10}, {"two", 20}}},
          {.kind = ControlKind::Label, .name = "label", .text = "default"},
          {.kind = ControlKind::Timer, .name = "timer"},
          {.kind = ControlKind::Button, .name = "button", .disabled = true}}};
}

// Counts notices per control and remembers which threads sent them.
class CountingObserver : public WindowObserver {
 public:
  // Notices may arrive from a worker thread, so the map and set are updated under the lock; the
  // recorded thread ids let the worker test check who sent them.
  void control_changed(Control& control) override {
    std::lock_guard lock(mutex);
    ++changes[control.name()];
    threads.insert(std::this_thread::get_id());
  }
  // Counted without the mutex; the counter is atomic instead.
  void window_changed() override { ++window_changes; }

  // operator[] makes a name that was never notified read 0.
  int count(const std::string& name) {
    std::lock_guard lock(mutex);
    return changes[name];
  }

  std::mutex mutex;
  std::map<std::string, int> changes;
  std::set<std::thread::id> threads;
  std::atomic<int> window_changes{0};
};

TEST(ListView, RowsAreCutOrPaddedToTheColumnCount) {
  Window window(small_window());
  ListView& list = window.list("list");
  // The list has three columns, so the fourth cell is cut off; append_row returns the new row's
  // index, here 0 and then 1.
  EXPECT_EQ(list.append_row({"1", "2", "3", "4"}), 0);
  EXPECT_EQ(list.append_row({"x"}), 1);
  // The empty row {} becomes three empty cells, giving row 3.
  list.append_rows({{"p", "q"}, {}});
  ASSERT_EQ(list.row_count(), 4);
  EXPECT_EQ(list.cell(0, 2), "3");
  EXPECT_EQ(list.cell(0, 3), "");  // the fourth cell was dropped
  EXPECT_EQ(list.cell(1, 0), "x");
  EXPECT_EQ(list.cell(1, 1), "");
  EXPECT_EQ(list.cell(2, 1), "q");
  EXPECT_EQ(list.cell(3, 0), "");
}

// A loader's blocks, single rows and rewritten cells read as one list in append order, and
// only changes in place (not appends) tell a view to repaint the rows it shows.
TEST(ListView, BlocksAndSingleRowsReadAsOneListAndOnlyInPlaceChangesAskForARepaint) {
  Window window(small_window());
  ListView& list = window.list("list");
  TextRows file(2);  // fewer columns than the list: padded
  file.add_row(std::vector<std::string>{"f0", "x"});
  file.add_row(std::vector<std::string>{"f1", "y"});
  // Appends leave cells_revision where it was, so a view need not repaint the rows it already
  // shows.
  const std::uint64_t start = list.cells_revision();
  list.append_row({"a"});
  list.append_rows(std::move(file));
  list.append_row({"b", "c", "d"});
  list.append_rows(TextRows(3));  // an empty block adds nothing
  EXPECT_EQ(list.cells_revision(), start);
  // Rows are a, f0, f1, b in append order, so row 2 is the f1 row from the block.
  list.set_cell(2, 1, "rewritten");
  EXPECT_GT(list.cells_revision(), start);
  std::vector<std::string> seen;
  list.visit_rows([&](int index, TextRows::View row) {
    seen.push_back(std::to_string(index) + ":" + std::string(row[0]) + "," + std::string(row[1]) +
                   "," + std::string(row[2]));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0:a,,", "1:f0,x,", "2:f1,rewritten,", "3:b,c,d"}));
  EXPECT_EQ(list.row_count(), 4);
  EXPECT_EQ(list.cell(3, 2), "d");
  const std::uint64_t before_clear = list.cells_revision();
  // clear changes the rows a view shows, so it moves the revision as well.
  list.clear();
  EXPECT_GT(list.cells_revision(), before_clear);
  EXPECT_EQ(list.cell(0, 0), "");
}

TEST(ListView, CellsOutsideTheRowsReadEmptyAndIgnoreWrites) {
  Window window(small_window());
  ListView& list = window.list("list");
  list.append_row({"a", "b", "c"});
  struct Case {
    int row, column;
  } cases[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 3}, {100000, 100000}};
  for (const Case& c : cases) {
    list.set_cell(c.row, c.column, "written");
    EXPECT_EQ(list.cell(c.row, c.column), "") << c.row << "," << c.column;
  }
  EXPECT_EQ(list.cell(0, 0), "a");
  // Column 2 has width 0 but keeps its cell like any other.
  list.set_cell(0, 2, "hidden column keeps data");
  EXPECT_EQ(list.cell(0, 2), "hidden column keeps data");
}

TEST(ListView, NoSelectionReadsAnEmptyCell) {
  Window window(small_window());
  ListView& list = window.list("list");
  list.append_row({"a"});
  // -1 means no selection, and cell(-1, 0) reads "", so a caller may read the selected row without
  // checking first.
  EXPECT_EQ(list.selected_row(), -1);
  EXPECT_EQ(list.cell(list.selected_row(), 0), "");
  // A row past the end leaves the selection at -1 rather than clamping it.
  list.set_selected_row(5);  // no such row
  EXPECT_EQ(list.selected_row(), -1);
  list.set_selected_row(0);
  EXPECT_EQ(list.cell(list.selected_row(), 0), "a");
  list.clear();
  EXPECT_EQ(list.row_count(), 0);
  // clear also drops the selection.
  EXPECT_EQ(list.selected_row(), -1);
}

TEST(StatusBar, PartsStartWithTheirDefaultsAndIgnoreUnknownParts) {
  Window window(small_window());
  StatusBar& bar = window.status_bar("status");
  // Parts and their starting texts come from the layout's columns: two parts, "one" and "two".
  EXPECT_EQ(bar.part_count(), 2);
  EXPECT_EQ(bar.part_text(0), "one");
  bar.set_part_text(1, "");
  EXPECT_EQ(bar.part_text(1), "");
  bar.set_part_text(2, "nowhere");
  bar.set_part_text(-1, "nowhere");
  EXPECT_EQ(bar.part_text(2), "");
  EXPECT_EQ(bar.part_text(0), "one");
}

TEST(Control, DefaultsComeFromTheLayoutAndOnlyRealChangesNotify) {
  Window window(small_window());
  auto observer = std::make_shared<CountingObserver>();
  window.set_observer(observer);
  Control& label = window.control("label");
  EXPECT_EQ(label.text(), "default");
  EXPECT_TRUE(window.control("button").disabled());
  // Writing the value a control already has sends no notice.
  label.set_text("default");
  EXPECT_EQ(observer->count("label"), 0);
  label.set_text("new");
  label.set_text_colour(0xFF8080);
  // One notice for the text and one for the colour.
  EXPECT_EQ(observer->count("label"), 2);
  window.set_title("other");
  EXPECT_EQ(window.title(), "other");
  EXPECT_EQ(observer->window_changes.load(), 1);
}

// A worker writes while this thread reads as a view would: every write is visible afterwards,
// each read sees a consistent list, and the observer hears about the writes from the worker.
TEST(Control, WorkerWritesAreVisibleAndReachTheObserver) {
  Window window(small_window());
  auto observer = std::make_shared<CountingObserver>();
  window.set_observer(observer);
  ListView& list = window.list("list");
  // 20000 rows in batches of 100 give 200 append_rows calls, hence 200 list notices. The label's
  // last value is the last batch start, 19900.
  constexpr int kRows = 20000;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Period 1 and then 0 give the two timer notices checked at the end.
    window.control("timer").set_timer_period(1);
    for (int i = 0; i < kRows; i += 100) {
      std::vector<ListView::Row> batch;
      for (int j = i; j < i + 100; ++j)
        batch.push_back({std::to_string(j), "link", "hidden"});
      list.append_rows(std::move(batch));
      window.control("label").set_text(std::to_string(i));
    }
    window.control("timer").set_timer_period(0);
    done = true;
  });
  int last_count = 0;
  // Spins until the worker finishes. Each read must see a count that never shrinks, a whole number
  // of batches, and a last row whose first cell is its own index.
  while (!done) {
    int count = list.row_count();
    EXPECT_GE(count, last_count);
    EXPECT_EQ(count % 100, 0);  // a batch arrives whole
    if (count > 0) {
      EXPECT_EQ(list.cell(count - 1, 0), std::to_string(count - 1));
    }
    last_count = count;
  }
  worker.join();
  EXPECT_EQ(list.row_count(), kRows);
  EXPECT_EQ(list.cell(kRows - 1, 1), "link");
  EXPECT_EQ(window.control("label").text(), std::to_string(kRows - 100));
  EXPECT_EQ(window.control("timer").timer_period(), 0);
  EXPECT_EQ(observer->count("list"), kRows / 100);
  EXPECT_EQ(observer->count("timer"), 2);
  // Exactly one sender, and not this thread: every notice was raised by the worker that made the
  // write.
  EXPECT_EQ(observer->threads.size(), 1u);
  EXPECT_EQ(observer->threads.count(std::this_thread::get_id()), 0u);
}

}  // namespace
}  // namespace vexlune::ui
