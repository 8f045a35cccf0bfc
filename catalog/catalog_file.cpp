#include "catalog/catalog_file.h"

#include <algorithm>
#include <array>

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
  size_t read = text.find(piece);  // none at all, at any byte: nothing to do
  if (read == std::string::npos) return;
  read = 0;
  size_t write = 0;
  const size_t size = text.size();
  while (read < size) {
    const auto byte = static_cast<unsigned char>(text[read]);
    if (byte == static_cast<unsigned char>(piece[0]) &&
        std::string_view(text).substr(read, piece.size()) == piece) {
      read += piece.size();
      continue;
    }
    const size_t width = byte >= 0x80 && read + 1 < size ? 2 : 1;
    for (size_t k = 0; k < width; ++k)
      text[write++] = text[read++];
  }
  text.resize(write);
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
  };

  std::string_view text;
  std::array<Gathering, CATALOG_COLUMNS> gatherings{};             // in the order of CATALOG_FIELDS
  std::array<std::vector<std::string>, CATALOG_COLUMNS> values{};  // by column
  int active = CATALOG_COLUMNS;

  void at_colon(size_t colon) {
    const auto& labels = catalog_labels();
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      if (gatherings[f].stage != Stage::label) continue;
      const std::string& label = labels[f];
      const size_t end = colon + 2;
      if (end < label.size() || text.substr(end - label.size(), label.size()) != label) continue;
      gatherings[f] = {Stage::value, end};
    }
  }

  void at_bar(size_t bar) {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      Gathering& g = gatherings[f];
      if (g.stage != Stage::value) continue;
      const std::string_view end = CATALOG_FIELDS[f].end;
      if (end.size() > 1 && text.substr(bar, end.size()) != end) continue;
      const std::string_view value = scan::trimmed(text.substr(g.value_begin, bar - g.value_begin));
      if (value.empty()) {  // ends this label's gathering, as in the reading by markers
        g.stage = Stage::done;
        --active;
        continue;
      }
      values[CATALOG_FIELDS[f].column].emplace_back(value);
      g.stage = Stage::label;
    }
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

std::array<std::vector<std::string>, CATALOG_COLUMNS> gather_fields(std::string_view text) {
  const std::string& first = catalog_labels()[0];
  const char colon_lead = first[first.size() - 2];
  const char colon_trail = first[first.size() - 1];
  Gatherer gatherer{text};
  const char* s = text.data();
  const size_t size = text.size();
  size_t known = 0;  // a character boundary at or before every candidate still to come
  // A candidate at p: a bar, or the colon's lead byte followed by its trail byte.
  auto take = [&](size_t p) {
    size_t run = p;  // start of the run of high bytes before p, no further back than `known`
    while (run > known && scan::is_lead(s[run - 1]))
      --run;
    if ((p - run) & 1) {  // the second byte of a character: the next one begins after it
      known = p + 1;
      return;
    }
    if (s[p] == '|') {
      known = p + 1;
      gatherer.at_bar(p);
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
  return std::move(gatherer.values);
}

}  // namespace

std::vector<CatalogRow> parse_catalog_file(std::string_view text) {
  if (!one_pass_fits()) return parse_catalog_file_six_pass(text);
  return rows_of(gather_fields(text));
}

std::string clean_intro(std::string intro) {
  static constexpr std::string_view REMOVED[] = {
      "&rdquo;", "&mdash;", "&middot;", "&ldquo;", R"(\n\n\t)", "&hellip;",
  };
  for (std::string_view piece : REMOVED)
    remove_every(intro, piece);
  return intro;
}

}  // namespace vexlune
