/*
 * Checks TextRows through to_strings: write order, cutting and padding of rows, out-of-range
 * cells, truncation, and that compaction bounds the buffer.
 */
#include "text/text_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexlune {
namespace {

using Strings = std::vector<std::vector<std::string>>;

TEST(TextRows, CellsReadBackWhateverOrderTheyAreWrittenIn) {
  TextRows rows(3);
  rows.add_row();
  rows.add_row(std::vector<std::string>{"x", "y", "z", "dropped"});
  rows.set(0, 2, "c");
  rows.set(0, 0, "a");
  // Replaces "y", whose byte becomes dead text.
  rows.set(1, 1, "");  // an empty cell
  rows.set_written(0, 1, [](std::string& out) { out += "b"; });
  rows.add_row(std::vector<std::string>{"only"});
  EXPECT_EQ(to_strings(rows), (Strings{{"a", "b", "c"}, {"x", "", "z"}, {"only", "", ""}}));
  rows.truncate(1);
  EXPECT_EQ(to_strings(rows), (Strings{{"a", "b", "c"}}));
}

TEST(TextRows, CellsOutsideTheRowsReadEmptyAndIgnoreWrites) {
  TextRows rows(2);
  rows.add_row(std::vector<std::string>{"a", "b"});
  // One row past the end, the column equal to the count, a negative column, and both far out.
  for (auto [row, column] : {std::pair<std::size_t, int>{1, 0}, {0, 2}, {0, -1}, {99, 99}}) {
    rows.set(row, column, "written");
    rows.set_written(row, column, [](std::string& out) { out += "written"; });
    EXPECT_EQ(rows.cell(row, column), "") << row << "," << column;
  }
  EXPECT_EQ(to_strings(rows), (Strings{{"a", "b"}}));
}

// A cell rewritten many times must not keep every old text: the buffer stays near what lives.
TEST(TextRows, RewritingACellDoesNotGrowTheTextWithoutBound) {
  TextRows rows(2);
  rows.add_row(std::vector<std::string>{"keep", "x"});
  const std::string long_text(1000, 'v');
  for (int k = 0; k < 10000; ++k)
    rows.set(0, 1, long_text + std::to_string(k));
  EXPECT_LT(rows.text_bytes(), 20000u);
  EXPECT_EQ(rows.cell(0, 0), "keep");
  EXPECT_EQ(rows.cell(0, 1), long_text + "9999");
}

}  // namespace
}  // namespace vexlune
