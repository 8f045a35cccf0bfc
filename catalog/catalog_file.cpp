#include "catalog/catalog_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalog/catalog_fields.h"
#include "text/scan.h"

namespace vexlune {
namespace {

// Deletes every occurrence of an ASCII `piece` that begins on a character boundary, left to
// right, without looking again at the text that a deletion joins: what `replace` with an empty
// replacement does, in place. Deleting whole ASCII characters leaves every other character
// boundary where it was, so the passes for the six pieces can follow one another.
void remove_every(std::string& text, std::string_view piece) {
  size_t hit = text.find(piece);  // at any byte; none at all: nothing to do
  if (hit == std::string::npos) return;
  char* s = text.data();
  size_t read = 0, write = 0;
  size_t known = 0;  // a character boundary at or before the hit
  while (hit != std::string::npos) {
    size_t run = hit;  // a run of high bytes pairs up from its start
    while (run > known && scan::is_lead(s[run - 1]))
      --run;
    if ((hit - run) & 1) {  // the second byte of a character; the next one begins after it
      known = hit + 1;
    } else {
      std::memmove(s + write, s + read, hit - read);
      write += hit - read;
      read = known = hit + piece.size();
    }
    hit = text.find(piece, known);
  }
  std::memmove(s + write, s + read, text.size() - read);
  text.resize(write + text.size() - read);
}

// Deletes every piece (each beginning with '&' or a backslash) that begins on a character
// boundary, left to right, in one pass; nullopt when an '&' or a backslash is left over.
std::optional<std::string> remove_all_at_once(std::string_view text,
                                              std::span<const std::string_view> pieces) {
  std::string out;
  out.reserve(text.size());
  size_t read = 0, known = 0;  // `known`: a character boundary at or before the next candidate
  for (size_t at = text.find_first_of("&\\"); at != std::string_view::npos;
       at = text.find_first_of("&\\", known)) {
    size_t run = at;  // a run of high bytes pairs up from its start
    while (run > known && scan::is_lead(text[run - 1]))
      --run;
    known = at + 1;
    if ((at - run) & 1) continue;  // the second byte of a character
    for (std::string_view piece : pieces) {
      if (text.substr(at, piece.size()) != piece) continue;
      out.append(text.substr(read, at - read));
      read = known = at + piece.size();
      break;
    }
    if (read != known) return std::nullopt;  // an '&' or a backslash that stays
  }
  out.append(text.substr(read));
  return out;
}

// The six gatherings in one pass. Every label is made of double-byte characters only and ends
// in the same full-width colon, and every end is a run of bars, so two kinds of byte are worth
// stopping at: the colon's lead byte before its trail byte, and a bar. Each is taken only where
// a character begins, counting from the start of the file: each gathering of the six-pass
// reading resumes on a character boundary (the bar it stopped at, or the byte after a label),
// so its own counting agrees with this one. A label ends at a boundary exactly when its colon
// begins on one, since all of its bytes are high.
struct Gatherer {
  enum class Stage { label, value, done };
  struct Gathering {
    Stage stage = Stage::label;
    size_t value_begin = 0;
    size_t found = 0;  // values gathered so far
  };

  explicit Gatherer(std::string_view file) : text(file) {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      const std::string& label = catalog_labels()[f];
      before_colon[f] = std::string_view(label).substr(label.size() - 4, 2);
    }
  }

  std::string_view text;
  std::array<Gathering, CATALOG_COLUMNS> gatherings{};  // in the order of CATALOG_FIELDS
  // The character before each label's colon tells the labels apart before a full comparison.
  std::array<std::string_view, CATALOG_COLUMNS> before_colon{};
  // Values go straight into their cells; rows past the last name are dropped at the end.
  std::vector<CatalogRow> rows;
  int active = CATALOG_COLUMNS;

  void at_colon(size_t colon) {
    if (colon < 2) return;
    const char b0 = text[colon - 2], b1 = text[colon - 1];
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      if (gatherings[f].stage != Stage::label || b0 != before_colon[f][0] ||
          b1 != before_colon[f][1])
        continue;
      const std::string& label = catalog_labels()[f];
      const size_t end = colon + 2;
      if (end < label.size() || text.substr(end - label.size(), label.size()) != label) continue;
      gatherings[f].stage = Stage::value;
      gatherings[f].value_begin = end;
    }
  }

  bool bars_at(size_t at, size_t count) const {
    if (text.size() - at < count) return false;
    for (size_t k = 1; k < count; ++k)
      if (text[at + k] != '|') return false;
    return true;
  }

  void at_bar(size_t bar) {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      Gathering& g = gatherings[f];
      if (g.stage != Stage::value) continue;
      const std::string_view end = CATALOG_FIELDS[f].end;
      if (end.size() > 1 && !bars_at(bar, end.size())) continue;
      const std::string_view value = scan::trimmed(text.substr(g.value_begin, bar - g.value_begin));
      if (value.empty()) {  // ends this label's gathering, as in the reading by markers
        g.stage = Stage::done;
        --active;
        continue;
      }
      if (g.found == rows.size()) rows.emplace_back(CATALOG_COLUMNS);
      const int column = CATALOG_FIELDS[f].column;
      std::string& cell = rows[g.found++][column];
      cell.assign(value);
      if (column == COLUMN_INTRO) cell = clean_intro(std::move(cell));
      g.stage = Stage::label;
    }
  }

  std::vector<CatalogRow> take_rows() {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f)
      if (CATALOG_FIELDS[f].column == COLUMN_NAME) rows.resize(gatherings[f].found);
    return std::move(rows);
  }
};

bool one_pass_fits() {
  static const bool fits = [] {
    const std::string& first = catalog_labels()[0];
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      const std::string& label = catalog_labels()[f];
      if (label.size() < 2 || label.size() % 2 != 0) return false;
      if (label.substr(label.size() - 2) != first.substr(first.size() - 2)) return false;
      for (char c : label)
        if (!scan::is_lead(c)) return false;
      for (char c : CATALOG_FIELDS[f].end)
        if (c != '|') return false;
    }
    return true;
  }();
  return fits;
}

std::vector<CatalogRow> gather_rows(std::string_view text) {
  const std::string& first = catalog_labels()[0];
  const char colon_lead = first[first.size() - 2];
  const char colon_trail = first[first.size() - 1];
  Gatherer gatherer(text);
  const char* s = text.data();
  const size_t size = text.size();
  size_t known = 0;  // a character boundary at or before every candidate still to come
  // A candidate at p: a bar, or the colon's lead byte followed by its trail byte.
  auto take = [&](size_t p) {
    if (p < known) return;  // inside a run of bars already taken
    size_t run = p;         // start of the run of high bytes before p, no further back than `known`
    while (run > known && scan::is_lead(s[run - 1]))
      --run;
    if ((p - run) & 1) {  // the second byte of a character: the next one begins after it
      known = p + 1;
      return;
    }
    if (s[p] == '|') {
      gatherer.at_bar(p);
      // A value that did not end at the first bar of a run cannot end inside it: one-bar
      // values always end there, and fewer than five bars from there are fewer still later.
      known = p + 1;
      while (known < size && s[known] == '|')
        ++known;
    } else {
      known = p + 2;
      gatherer.at_colon(p);
    }
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i bars = _mm_set1_epi8('|');
  const __m128i leads = _mm_set1_epi8(colon_lead);
  const __m128i trails = _mm_set1_epi8(colon_trail);
  while (i + 17 <= size && gatherer.active > 0) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
    const __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(a, bars),
                     _mm_and_si128(_mm_cmpeq_epi8(a, leads), _mm_cmpeq_epi8(b, trails)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    while (mask != 0) {
      take(i + static_cast<size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
    i += 16;
  }
#endif
  for (; i < size && gatherer.active > 0; ++i) {
    if (s[i] == '|' || (s[i] == colon_lead && i + 1 < size && s[i + 1] == colon_trail)) take(i);
  }
  return gatherer.take_rows();
}

}  // namespace

std::vector<CatalogRow> parse_catalog_file(std::string_view text) {
  if (!one_pass_fits()) return parse_catalog_file_six_pass(text);
  return gather_rows(text);
}

std::string clean_intro(std::string intro) {
  static constexpr std::string_view REMOVED[] = {
      "&rdquo;", "&mdash;", "&middot;", "&ldquo;", R"(\n\n\t)", "&hellip;",
  };
  // Every piece begins with one of two bytes; most introductions hold neither.
  if (intro.find_first_of("&\\") == std::string::npos) return intro;
  // No two pieces can overlap, so deleting them all in one pass gives what the six passes give,
  // unless a deletion joins the text into a piece for a later pass. Such a piece would need an
  // '&' or a backslash that survived; only then do the six passes run.
  if (std::optional<std::string> once = remove_all_at_once(intro, REMOVED)) return *once;
  for (std::string_view piece : REMOVED)
    remove_every(intro, piece);
  return intro;
}

}  // namespace vexlune
