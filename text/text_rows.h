#pragma once
// Rows of text cells packed into one buffer: a whole file of rows costs two allocations rather
// than several per row, which is what lets a parser fill 100,000 rows at the speed of its scan
// and a search read them at the speed of memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexlune {

class TextRows {
 public:
  // Each row has `columns` cells (at least one); `reserve_bytes` sizes the buffer ahead.
  explicit TextRows(int columns, std::size_t reserve_bytes = 0);

  // One row of a TextRows, read in place; valid until that TextRows changes.
  class View {
   public:
    View(const TextRows& rows, std::size_t row) : rows_(&rows), row_(row) {}
    std::string_view operator[](int column) const { return rows_->cell(row_, column); }
    int size() const { return rows_->columns(); }

   private:
    const TextRows* rows_;
    std::size_t row_;
  };

  int columns() const { return columns_; }
  std::size_t size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  View row(std::size_t row) const { return View(*this, row); }
  // Bytes of text held, including text no cell points at any more.
  std::size_t text_bytes() const { return text_.size(); }

  // Adds a row of empty cells and returns its index.
  std::size_t add_row();
  // Adds a row of these cells, cut or padded to the column count.
  void add_row(std::span<const std::string> cells);
  // Keeps the first `rows` rows.
  void truncate(std::size_t rows);

  // Empty for a row or column that does not exist.
  std::string_view cell(std::size_t row, int column) const;
  // Replaces the cell's text; does nothing for a cell that does not exist.
  void set(std::size_t row, int column, std::string_view text) {
    set_written(row, column, [text](std::string& out) { out.append(text); });
  }
  // Replaces the cell's text with what `write(std::string&)` appends to the buffer: a filter
  // writes its output in place, with no string of its own.
  template <typename Write>
  void set_written(std::size_t row, int column, Write&& write) {
    if (!exists(row, column)) return;
    const std::size_t begin = text_.size();
    write(text_);
    place(row, column, begin);
  }

 private:
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
  };
  bool exists(std::size_t row, int column) const {
    return column >= 0 && column < columns_ && row < size();
  }
  Span& span(std::size_t row, int column) {
    return cells_[row * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  }
  // Points the cell at the bytes from `begin` to the end of the buffer.
  void place(std::size_t row, int column, std::size_t begin) {
    // Spans are 32 bits: a buffer stays far below that, as bodies are capped well under it.
    if (text_.size() > MAX_TEXT_BYTES) too_long();
    Span& at = span(row, column);
    dead_bytes_ += at.size;
    at = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(text_.size() - begin)};
    // Cells rewritten again and again leave their old text behind; past half the buffer it goes.
    if (dead_bytes_ > 4096 && dead_bytes_ > text_.size() / 2) compact();
  }
  [[noreturn]] static void too_long();
  void compact();

  static constexpr std::size_t MAX_TEXT_BYTES = 0xFFFFFFFF;

  int columns_;
  std::string text_;
  std::vector<Span> cells_;  // row by row
  std::size_t rows_ = 0;
  std::size_t dead_bytes_ = 0;  // text no cell points at any more
};

// Every row as strings, for comparing with rows built another way.
std::vector<std::vector<std::string>> to_strings(const TextRows& rows);

}  // namespace vexlune
