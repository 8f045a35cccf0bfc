/*
 * Checks and writes the catalog text files, reading each value by its list-view column.
 * MOVIE_COLUMNS maps a column index to a caption and a CatalogMovie member. Both movie_problem and
 * catalog_file_text walk CATALOG_FIELDS in order and reach each value through that map.
 * movie_problem refuses any value that would break the label, value and end-marker framing that
 * catalog_file_text writes. catalog_file_text builds the whole text in UTF-8 and converts it to
 * GBK once at the end.
 */
#include <iterator>

#include "text/codepage.h"
#include "text/utf8.h"
#include "wire/catalog_file.h"

namespace vexlune {
namespace {

// A caption used in refusal messages, and a pointer to the CatalogMovie member that holds the
// column's value.
struct MovieColumn {
  std::string_view title;  // in refusals
  std::string CatalogMovie::*field;
};

// By list-view column.
constexpr std::array<MovieColumn, CATALOG_COLUMNS> MOVIE_COLUMNS{{
    {"name", &CatalogMovie::name},
    {"link", &CatalogMovie::link},
    {"type", &CatalogMovie::type},
    {"HD note", &CatalogMovie::hd_flag},
    {"poster URL", &CatalogMovie::poster_url},
    {"introduction", &CatalogMovie::intro},
}};

}  // namespace

std::string trim_catalog_value(std::string_view s) {
  constexpr std::string_view FULL_WIDTH_SPACE = "\u3000";
  for (bool changed = true; changed;) {
    changed = false;
    if (s.starts_with(' ')) s.remove_prefix(1), changed = true;
    if (s.ends_with(' ')) s.remove_suffix(1), changed = true;
    if (s.starts_with(FULL_WIDTH_SPACE)) s.remove_prefix(FULL_WIDTH_SPACE.size()), changed = true;
    if (s.ends_with(FULL_WIDTH_SPACE)) s.remove_suffix(FULL_WIDTH_SPACE.size()), changed = true;
  }
  return std::string(s);
}

std::optional<std::string> movie_problem(const CatalogMovie& movie) {
  for (const CatalogField& f : CATALOG_FIELDS) {
    const MovieColumn& column = MOVIE_COLUMNS[f.column];
    const std::string& value = movie.*column.field;
    const std::string what = std::string(column.title) + " ";
    if (!is_utf8(value)) return what + "is not UTF-8";
    if (trim_catalog_value(value).empty()) return what + "is empty";
    // Trimming is done twice: once to refuse blank values, and again to refuse values the trim
    // would change.
    if (trim_catalog_value(value) != value)
      return what + "has spaces at an end, which the program trims";
    // Tab, CR and LF are refused along with non-GBK characters; CRLF is what catalog_file_text
    // writes after each movie.
    if (!fits_gbk(value) || value.find_first_of("\r\n\t") != std::string::npos) {
      return what + "holds a character GBK cannot hold";
    }
    // A field closed by a single bar cannot hold a bar.
    if (f.end == "|" && value.find('|') != std::string::npos) return what + "holds \"|\"";
    if (f.end == "|||||") {
      if (value.find("|||||") != std::string::npos) return what + "holds \"|||||\"";
      // A bar at the end would join the five that close the value.
      if (value.ends_with('|')) return what + "ends with \"|\"";
    }
    // A value holding any field's label, including its own, is refused, so labels stand in the
    // text only where catalog_file_text writes them.
    for (const CatalogField& other : CATALOG_FIELDS)
      if (value.find(other.label) != std::string::npos) {
        return what + "holds the label \"" + std::string(other.label) + "\"";
      }
  }
  return std::nullopt;
}

// Writes movies[first] up to first+count, clipped at movies.size(); a first past the end gives an
// empty text. Each movie is every field as label, value and end marker, followed by CRLF.
std::string catalog_file_text(const std::vector<CatalogMovie>& movies, std::size_t first,
                              std::size_t count) {
  std::string utf8;
  for (std::size_t k = first; k < first + count && k < movies.size(); ++k) {
    for (const CatalogField& f : CATALOG_FIELDS) {
      utf8 += f.label;
      utf8 += movies[k].*MOVIE_COLUMNS[f.column].field;
      utf8 += f.end;
    }
    utf8 += "\r\n";
  }
  // One conversion for the whole text; movie_problem's fits_gbk check is what makes each value
  // convertible.
  return utf8_to_gbk(utf8);
}

}  // namespace vexlune
