/*
 * Keeps control state behind a per-control mutex and reports each change to its window. Setters
 * lock, store and unlock before calling changed(), so the window's observer never runs with a
 * control lock held. ListView keeps its rows in a list of TextRows blocks with the first row index
 * of each, so appending never moves earlier rows and a row is found by binary search over block
 * starts.
 */
#include "app/ui/control.h"

#include <algorithm>
#include <utility>

#include "app/ui/window.h"

namespace vexlune::ui {

Control::Control(Window& window, ControlLayout layout)
    : window_(window),
      layout_(std::move(layout)),
      text_(layout_.text),
      disabled_(layout_.disabled),
      checked_(layout_.checked) {}

void Control::changed() {
  window_.notify_changed(*this);
}

// Compares under the lock and returns early when the value is unchanged, so setting the same text
// twice notifies the window only once.
template <typename T>
void Control::write(T& field, T value) {
  {
    std::lock_guard lock(mutex_);
    if (field == value) return;
    field = std::move(value);
  }
  changed();
}

std::string Control::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}
void Control::set_text(std::string text) {
  write(text_, std::move(text));
}

bool Control::disabled() const {
  std::lock_guard lock(mutex_);
  return disabled_;
}
void Control::set_disabled(bool disabled) {
  write(disabled_, disabled);
}

bool Control::visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}
void Control::set_visible(bool visible) {
  write(visible_, visible);
}

bool Control::checked() const {
  std::lock_guard lock(mutex_);
  return checked_;
}
void Control::set_checked(bool checked) {
  write(checked_, checked);
}

std::uint32_t Control::text_colour() const {
  std::lock_guard lock(mutex_);
  return text_colour_;
}
void Control::set_text_colour(std::uint32_t colour) {
  write(text_colour_, colour);
}

std::string Control::link_target() const {
  std::lock_guard lock(mutex_);
  return link_target_;
}
void Control::set_link_target(std::string url) {
  write(link_target_, std::move(url));
}

int Control::current_page() const {
  std::lock_guard lock(mutex_);
  return current_page_;
}
void Control::set_current_page(int page) {
  write(current_page_, page);
}

int Control::timer_period() const {
  std::lock_guard lock(mutex_);
  return timer_period_;
}
void Control::set_timer_period(int period_ms) {
  write(timer_period_, period_ms);
}

namespace {

// Single rows go to the last block until it holds this many rows or this much text. Small
// blocks keep each append short: growing a block moves its buffer while readers wait.
constexpr std::size_t OPEN_BLOCK_ROWS = 1024;
constexpr std::size_t OPEN_BLOCK_BYTES = std::size_t{64} << 10;

}  // namespace

// Starts a new block when none exists or the last one is full by rows or bytes; its start is the
// current row count, and a row is always added right after, so block starts stay strictly
// increasing.
TextRows& ListView::open_block() {
  if (blocks_.empty() || blocks_.back().size() >= OPEN_BLOCK_ROWS ||
      blocks_.back().text_bytes() >= OPEN_BLOCK_BYTES) {
    block_starts_.push_back(rows_);
    blocks_.emplace_back(column_count());
  }
  return blocks_.back();
}

// Finds the last block starting at or before `row`. With starts {0, 1024, 1500}, row 1200 makes
// upper_bound point at 1500, so the block is 1 and the index 1200 − 1024 = 176. Since the first
// start is always 0, subtracting 1 never goes below the first block.
std::pair<const TextRows*, std::size_t> ListView::locate(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_) return {nullptr, 0};
  const auto after =
      std::upper_bound(block_starts_.begin(), block_starts_.end(), static_cast<std::size_t>(row));
  const std::size_t block = static_cast<std::size_t>(after - block_starts_.begin()) - 1;
  return {&blocks_[block], static_cast<std::size_t>(row) - block_starts_[block]};
}

std::pair<TextRows*, std::size_t> ListView::locate(int row) {
  const auto [block, index] = std::as_const(*this).locate(row);
  return {const_cast<TextRows*>(block), index};
}

int ListView::append_row(const Row& cells) {
  int index;
  {
    std::lock_guard lock(mutex_);
    open_block().add_row(cells);
    index = static_cast<int>(rows_++);
  }
  changed();
  return index;
}

void ListView::append_rows(const std::vector<Row>& rows) {
  if (rows.empty()) return;
  // The new block is built before locking, so readers wait only for the short push below.
  TextRows block(column_count());  // built outside the lock
  for (const Row& row : rows)
    block.add_row(row);
  append_rows(std::move(block));
}

// Each call becomes one block of its own, however small, and never fills the open block; empty
// input returns before a block with no rows could be added.
void ListView::append_rows(TextRows rows) {
  if (rows.empty()) return;
  if (rows.columns() != column_count()) {  // cut or padded to the column count
    TextRows fitted(column_count());
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const std::size_t at = fitted.add_row();
      for (int column = 0; column < std::min(rows.columns(), column_count()); ++column)
        fitted.set(at, column, rows.cell(row, column));
    }
    rows = std::move(fitted);
  }
  {
    std::lock_guard lock(mutex_);
    block_starts_.push_back(rows_);
    rows_ += rows.size();
    blocks_.push_back(std::move(rows));
  }
  changed();
}

void ListView::set_cell(int row, int column, std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    const auto [block, index] = locate(row);
    if (block == nullptr || column < 0 || column >= block->columns()) return;
    block->set(index, column, text);
    // Only in-place changes raise the revision; appends change rows_ but not this count.
    ++cells_revision_;
  }
  changed();
}

std::string ListView::cell(int row, int column) const {
  std::lock_guard lock(mutex_);
  const auto [block, index] = locate(row);
  return block == nullptr ? std::string() : std::string(block->cell(index, column));
}

int ListView::row_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_);
}

void ListView::visit_rows(const std::function<void(int, TextRows::View)>& visit) const {
  std::lock_guard lock(mutex_);
  int index = 0;
  for (const TextRows& block : blocks_)
    for (std::size_t row = 0; row < block.size(); ++row)
      visit(index++, block.row(row));
}

void ListView::clear() {
  std::vector<TextRows> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(blocks_);  // freed outside the lock so a reader never waits on a big free
    block_starts_.clear();
    rows_ = 0;
    selected_row_ = -1;
    ++cells_revision_;
  }
  changed();
}

int ListView::selected_row() const {
  std::lock_guard lock(mutex_);
  return selected_row_;
}

void ListView::set_selected_row(int row) {
  {
    std::lock_guard lock(mutex_);
    // An index outside the current rows becomes -1; the window is notified even when the selection
    // did not change.
    selected_row_ = row >= 0 && static_cast<std::size_t>(row) < rows_ ? row : -1;
  }
  changed();
}

std::uint64_t ListView::cells_revision() const {
  std::lock_guard lock(mutex_);
  return cells_revision_;
}

StatusBar::StatusBar(Window& window, ControlLayout layout) : Control(window, std::move(layout)) {
  // Each part starts with the title of its layout column, so part count and initial texts come
  // from the layout.
  for (const Column& part : this->layout().columns)
    parts_.push_back(part.title);
}

std::string StatusBar::part_text(int part) const {
  std::lock_guard lock(mutex_);
  // An out-of-range part reads as empty, and setting one is ignored without a notification.
  if (part < 0 || part >= static_cast<int>(parts_.size())) return {};
  return parts_[part];
}

void StatusBar::set_part_text(int part, std::string text) {
  {
    std::lock_guard lock(mutex_);
    if (part < 0 || part >= static_cast<int>(parts_.size())) return;
    parts_[part] = std::move(text);
  }
  changed();
}

ImagePtr PictureBox::picture() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

// Unlike Control's setters this stores and notifies without comparing, so setting the same image
// still requests a redraw.
void PictureBox::set_picture(ImagePtr image) {
  {
    std::lock_guard lock(mutex_);
    picture_ = std::move(image);
  }
  changed();
}

int PictureBox::display_mode() const {
  std::lock_guard lock(mutex_);
  return display_mode_;
}

void PictureBox::set_display_mode(int mode) {
  {
    std::lock_guard lock(mutex_);
    display_mode_ = mode;
  }
  changed();
}

}  // namespace vexlune::ui
