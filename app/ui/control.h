#pragma once
// Control models: the state of every control, safe to read and write from any thread.
// Writes tell the window's observer (the backend), which redraws on the UI thread; reads
// never wait for the UI thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ui/layout.h"
#include "image/image.h"
#include "text/text_rows.h"

namespace vexlune::ui {

class Window;

class Control {
 public:
  Control(Window& window, ControlLayout layout);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlLayout& layout() const { return layout_; }
  const std::string& name() const { return layout_.name; }
  ControlKind kind() const { return layout_.kind; }
  Window& window() const { return window_; }

  // GBK text: edit box content, caption, hyperlink text, web page URL.
  std::string text() const;
  void set_text(std::string text);
  bool disabled() const;
  void set_disabled(bool disabled);
  // Menus: false hides a menu-bar menu; it stays usable as a popup.
  bool visible() const;
  void set_visible(bool visible);
  bool checked() const;
  void set_checked(bool checked);
  // Windows colour value 0x00BBGGRR; 0 is black.
  std::uint32_t text_colour() const;
  void set_text_colour(std::uint32_t colour);
  // Hyperlink target opened on click; empty opens nothing.
  std::string link_target() const;
  void set_link_target(std::string url);
  // Tab control page index from 0.
  int current_page() const;
  void set_current_page(int page);
  // Timer period in milliseconds; 0 stops the timer.
  int timer_period() const;
  void set_timer_period(int period_ms);

 protected:
  // Tells the backend that this control needs redrawing; call with no lock held.
  void changed();
  mutable std::mutex mutex_;

 private:
  template <typename T>
  void write(T& field, T value);

  Window& window_;
  const ControlLayout layout_;
  std::string text_;
  bool disabled_;
  bool visible_ = true;
  bool checked_;
  std::uint32_t text_colour_ = 0;
  std::string link_target_;
  int current_page_ = 0;
  int timer_period_ = 0;
};

// A report list view whose rows live here; the view asks only for what it shows. Rows are kept
// in blocks as they were appended: a loader's block of a whole file goes in as it is.
class ListView : public Control {
 public:
  using Control::Control;
  using Row = std::vector<std::string>;

  int column_count() const { return static_cast<int>(layout().columns.size()); }
  // Appends a row (cells beyond the column count are dropped, missing ones empty); returns
  // its index from 0.
  int append_row(const Row& cells = {});
  // Appends many rows under one lock: what a loader adding a whole file wants.
  void append_rows(const std::vector<Row>& rows);
  void append_rows(TextRows rows);
  void set_cell(int row, int column, std::string_view text);
  // Empty when the row or column does not exist.
  std::string cell(int row, int column) const;
  int row_count() const;
  // Calls `visit(index, row)` for every row in order under one lock, for a pass over many
  // rows; `visit` must not call back into this list, and must not keep the row.
  void visit_rows(const std::function<void(int, TextRows::View)>& visit) const;
  void clear();
  // Row index from 0, -1 when no row is selected.
  int selected_row() const;
  void set_selected_row(int row);
  // Grows whenever a shown cell may have changed in place (set_cell, clear) but not when rows
  // are only appended, so that a view repaints the rows it shows only when it must.
  std::uint64_t cells_revision() const;

 private:
  // The block holding `row` (with the lock held) and the row's index inside it.
  std::pair<TextRows*, std::size_t> locate(int row);
  std::pair<const TextRows*, std::size_t> locate(int row) const;
  TextRows& open_block();  // with the lock held: the block single rows go to

  std::vector<TextRows> blocks_;
  std::vector<std::size_t> block_starts_;  // index of each block's first row
  std::size_t rows_ = 0;
  int selected_row_ = -1;
  std::uint64_t cells_revision_ = 0;
};

// A status bar: parts counted from 0, widths from the layout.
class StatusBar : public Control {
 public:
  StatusBar(Window& window, ControlLayout layout);
  int part_count() const { return static_cast<int>(layout().columns.size()); }
  std::string part_text(int part) const;
  void set_part_text(int part, std::string text);

 private:
  std::vector<std::string> parts_;
};

// A picture box; no image means it shows only its background.
class PictureBox : public Control {
 public:
  using Control::Control;
  ImagePtr picture() const;
  void set_picture(ImagePtr image);
  // 1 stretches the picture to fill the box, ignoring proportions.
  int display_mode() const;
  void set_display_mode(int mode);

 private:
  ImagePtr picture_;
  int display_mode_ = 0;
};

}  // namespace vexlune::ui
