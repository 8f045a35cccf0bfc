/*
 * Stores cells as (begin, size) spans into one string, row by row, so cell (r, c) is span r *
 * columns_ + c; writes append text and repoint a span, and compact copies only the spans still in
 * use into a fresh string.
 */
#include "text/text_rows.h"

#include <algorithm>
#include <stdexcept>

namespace vexlune {

// Zero or negative column counts become 1.
TextRows::TextRows(int columns, std::size_t reserve_bytes) : columns_(std::max(columns, 1)) {
  text_.reserve(reserve_bytes);
}

std::size_t TextRows::add_row() {
  // New spans are zeroed, so the row's cells read empty.
  cells_.resize(cells_.size() + static_cast<std::size_t>(columns_));
  return rows_++;
}

void TextRows::add_row(std::span<const std::string> cells) {
  const std::size_t row = add_row();
  // Extra cells are dropped, and missing ones stay empty.
  const std::size_t given = std::min(cells.size(), static_cast<std::size_t>(columns_));
  for (std::size_t column = 0; column < given; ++column)
    set(row, static_cast<int>(column), cells[column]);
}

void TextRows::truncate(std::size_t rows) {
  if (rows >= rows_) return;
  cells_.resize(rows * static_cast<std::size_t>(columns_));
  rows_ = rows;
}

std::string_view TextRows::cell(std::size_t row, int column) const {
  if (!exists(row, column)) return {};
  const Span at =
      cells_[row * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  // Views point into text_, so any later write or compact may invalidate them.
  return std::string_view(text_).substr(at.begin, at.size);
}

void TextRows::too_long() {
  throw std::length_error("TextRows: over 4 GiB of text");
}

void TextRows::compact() {
  std::string live;
  live.reserve(text_.size() - dead_bytes_);
  for (Span& at : cells_) {
    const std::size_t begin = live.size();
    live.append(text_, at.begin, at.size);
    at.begin = static_cast<std::uint32_t>(begin);
  }
  text_ = std::move(live);
  dead_bytes_ = 0;
}

std::vector<std::vector<std::string>> to_strings(const TextRows& rows) {
  std::vector<std::vector<std::string>> out(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row)
    for (int column = 0; column < rows.columns(); ++column)
      out[row].emplace_back(rows.cell(row, column));
  return out;
}

}  // namespace vexlune
