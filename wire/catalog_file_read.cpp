#include "wire/catalog_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/scan.h"
#include "wire/catalog_file_reference.h"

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

// Where the next '&' or backslash is: every piece to delete begins with one of the two.
size_t find_piece_start(std::string_view text, size_t from) {
  size_t at = from;
#if defined(__SSE2__)
  const __m128i amps = _mm_set1_epi8('&');
  const __m128i slashes = _mm_set1_epi8('\\');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, amps), _mm_cmpeq_epi8(block, slashes))));
    if (hit != 0) return at + static_cast<size_t>(__builtin_ctz(hit));
  }
#endif
  for (; at < text.size(); ++at)
    if (text[at] == '&' || text[at] == '\\') return at;
  return std::string_view::npos;
}

// Pieces of at most eight bytes, each kept as the little-endian word of its bytes, so that a
// piece is recognised with one load and a compare.
class ShortPieces {
 public:
  explicit ShortPieces(std::span<const std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      Word w{piece.size(), 0, 0};
      for (size_t k = 0; k < piece.size() && k < 8; ++k) {
        w.bytes |= uint64_t{static_cast<unsigned char>(piece[k])} << (8 * k);
        w.mask |= uint64_t{0xFF} << (8 * k);
      }
      words_.push_back(w);
    }
  }

  // The size of the piece that begins at `at`, 0 for none.
  size_t match(std::string_view text, size_t at) const {
    const size_t left = text.size() - at;
    uint64_t word = 0;
    if (left >= 8) {
      std::memcpy(&word, text.data() + at, 8);
    } else {
      for (size_t k = 0; k < left; ++k)
        word |= uint64_t{static_cast<unsigned char>(text[at + k])} << (8 * k);
    }
    for (const Word& w : words_)
      if (w.size <= left && (word & w.mask) == w.bytes) return w.size;
    return 0;
  }

 private:
  struct Word {
    size_t size;
    uint64_t bytes, mask;
  };
  std::vector<Word> words_;
};

// Appends `text` to `out` less every piece (each beginning with '&' or a backslash) that
// begins on a character boundary, left to right, in one pass; false when an '&' or a
// backslash is left over, with `out` then in an unspecified state.
bool append_without_pieces(std::string_view text, const ShortPieces& pieces, std::string& out) {
  size_t read = 0, known = 0;  // `known`: a character boundary at or before the next candidate
  for (size_t at = find_piece_start(text, 0); at != std::string_view::npos;
       at = find_piece_start(text, known)) {
    // A run of high bytes before `at` pairs up from its start, or from `known`.
    if (at > known && scan::is_lead(text[at - 1]) &&
        ((at - scan::run_start(text.data(), known, at)) & 1)) {
      known = at + 1;  // the second byte of a character
      continue;
    }
    const size_t size = pieces.match(text, at);
    if (size == 0) return false;  // an '&' or a backslash that stays
    out.append(text.substr(read, at - read));
    read = known = at + size;
  }
  out.append(text.substr(read));
  return true;
}

// The six gatherings in one pass. Every label is made of double-byte characters only and ends
// in the same full-width colon, and every end is a run of bars, so two kinds of byte are worth
// stopping at: the colon's lead byte before its trail byte, and a bar. Each is taken only where
// a character begins, counting from the start of the file: each gathering of the six-pass
// reading resumes on a character boundary (the bar it stopped at, or the byte after a label),
// so its own counting agrees with this one. A label ends at a boundary exactly when its colon
// begins on one, since all of its bytes are high.
struct Gatherer {
  struct Gathering {
    size_t value_begin = 0;
    size_t found = 0;  // values gathered so far
  };

  explicit Gatherer(std::string_view file) : text(file) {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f) {
      const std::string& label = labels[f];
      before_colon[f] = std::string_view(label).substr(label.size() - 4, 2);
      by_byte_before_colon[static_cast<unsigned char>(before_colon[f][1])] |= 1u << f;
    }
  }

  bool active() const { return (seeking | in_value) != 0; }

  // Calls `visit(f)` for every gathering whose bit is set in `set`, in the order of the fields.
  template <typename Visit>
  static void for_each(unsigned set, Visit&& visit) {
    for (; set != 0; set &= set - 1)
      visit(static_cast<size_t>(__builtin_ctz(set)));
  }

  void at_colon(size_t colon) {
    if (colon < 2) return;
    const char b0 = text[colon - 2], b1 = text[colon - 1];
    for_each(seeking & by_byte_before_colon[static_cast<unsigned char>(b1)], [&](size_t f) {
      if (b0 != before_colon[f][0]) return;
      const std::string& label = labels[f];
      const size_t end = colon + 2;
      if (end < label.size() || text.substr(end - label.size(), label.size()) != label) return;
      seeking &= ~(1u << f);
      in_value |= 1u << f;
      gatherings[f].value_begin = end;
    });
  }

  bool bars_at(size_t at, size_t count) const {
    if (text.size() - at < count) return false;
    for (size_t k = 1; k < count; ++k)
      if (text[at + k] != '|') return false;
    return true;
  }

  void at_bar(size_t bar) {
    for_each(in_value, [&](size_t f) {
      Gathering& g = gatherings[f];
      const std::string_view end = CATALOG_FIELDS[f].end;
      if (end.size() > 1 && !bars_at(bar, end.size())) return;
      in_value &= ~(1u << f);
      const std::string_view value = scan::trimmed(text.substr(g.value_begin, bar - g.value_begin));
      if (value.empty()) return;  // ends this label's gathering, as in the reading by markers
      seeking |= 1u << f;
      if (g.found == rows.size()) rows.add_row();
      const int column = CATALOG_FIELDS[f].column;
      if (column == COLUMN_INTRO) {
        rows.set_written(g.found, column,
                         [value](std::string& out) { append_clean_intro(value, out); });
      } else {
        rows.set(g.found, column, value);
      }
      ++g.found;
    });
  }

  TextRows take_rows() {
    for (size_t f = 0; f < CATALOG_FIELDS.size(); ++f)
      if (CATALOG_FIELDS[f].column == COLUMN_NAME) rows.truncate(gatherings[f].found);
    return std::move(rows);
  }

  std::string_view text;
  const std::array<std::string, CATALOG_COLUMNS>& labels = catalog_labels();
  std::array<Gathering, CATALOG_COLUMNS> gatherings{};  // in the order of CATALOG_FIELDS
  // The character before each label's colon tells the labels apart before a full comparison;
  // its second byte picks the few labels worth a look at each colon.
  std::array<std::string_view, CATALOG_COLUMNS> before_colon{};
  std::array<unsigned, 256> by_byte_before_colon{};
  // Bits by gathering: looking for its label, or inside a value; neither once it has ended.
  unsigned seeking = (1u << CATALOG_COLUMNS) - 1;
  unsigned in_value = 0;
  // Values go straight into their cells; rows past the last name are dropped at the end.
  // Cleaned values are never longer than the file.
  TextRows rows{CATALOG_COLUMNS, text.size()};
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

// Which bytes of a 64-byte block are the second byte of a character, from which bytes are high
// and whether the block's first byte is a second byte (`carry`, set here for the next block).
// A character begins with every high byte that is not itself a second byte: in each run of
// such high bytes, the bytes at even offsets from the run's start begin characters.
uint64_t trail_bytes(uint64_t high, uint64_t& carry) {
  constexpr uint64_t EVEN = 0x5555555555555555ULL;
  const uint64_t lead_run = high & ~carry;  // runs of high bytes, each starting a character
  const uint64_t starts = lead_run & ~(lead_run << 1);
  // Adding a run's odd start bit carries through the whole run and clears it: what is left
  // is the runs that start on even bits.
  const uint64_t even_runs = lead_run & (lead_run + (starts & ~EVEN));
  const uint64_t leads = (even_runs & EVEN) | (lead_run & ~even_runs & ~EVEN);
  const uint64_t trails = leads << 1 | carry;
  carry = leads >> 63;
  return trails;
}

TextRows gather_rows(std::string_view text) {
  const std::string& first = catalog_labels()[0];
  const char colon_lead = first[first.size() - 2];
  const char colon_trail = first[first.size() - 1];
  Gatherer gatherer(text);
  const char* s = text.data();
  const size_t size = text.size();
  size_t known = 0;  // a character boundary at or before every candidate still to come
  // A candidate at p that begins a character: a bar, or the colon's lead byte.
  auto take_boundary = [&](size_t p) {
    if (p < known) return;  // inside a run of bars already taken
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
  // Sixty-four bytes at a time, the second bytes of characters known from the high bytes.
  const __m128i bars = _mm_set1_epi8('|');
  const __m128i leads = _mm_set1_epi8(colon_lead);
  const __m128i trails = _mm_set1_epi8(colon_trail);
  uint64_t carry = 0;
  for (; i + 65 <= size && gatherer.active(); i += 64) {
    uint64_t high = 0, hits = 0;
    for (int k = 0; k < 4; ++k) {
      const char* at = s + i + 16 * k;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
      const __m128i hit =
          _mm_or_si128(_mm_cmpeq_epi8(a, bars),
                       _mm_and_si128(_mm_cmpeq_epi8(a, leads), _mm_cmpeq_epi8(b, trails)));
      high |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(a))} << (16 * k);
      hits |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
    hits &= ~trail_bytes(high, carry);
    while (hits != 0) {
      take_boundary(i + static_cast<size_t>(__builtin_ctzll(hits)));
      // The rest of a run of bars, and the colon's second byte, are no candidates.
      const size_t passed = known > i ? known - i : 0;
      hits = passed >= 64 ? 0 : hits & (hits - 1) & (~uint64_t{0} << passed);
    }
  }
  known = std::max(known, i + carry);
#endif
  for (; i < size && gatherer.active(); ++i) {
    if (i < known) continue;
    if (s[i] != '|' && !(s[i] == colon_lead && i + 1 < size && s[i + 1] == colon_trail)) continue;
    // The run of high bytes before i pairs up from its start, or from `known`.
    if ((i - scan::run_start(s, known, i)) & 1) {
      known = i + 1;  // the second byte of a character: the next one begins after it
      continue;
    }
    take_boundary(i);
  }
  return gatherer.take_rows();
}

}  // namespace

TextRows parse_catalog_file(std::string_view text) {
  if (one_pass_fits()) return gather_rows(text);
  TextRows rows(CATALOG_COLUMNS);
  for (const CatalogRow& row : parse_catalog_file_six_pass(text))
    rows.add_row(row);
  return rows;
}

void append_clean_intro(std::string_view intro, std::string& out) {
  static constexpr std::string_view REMOVED[] = {
      "&rdquo;", "&mdash;", "&middot;", "&ldquo;", R"(\n\n\t)", "&hellip;",
  };
  // No two pieces can overlap, so deleting them all in one pass gives what the six passes give,
  // unless a deletion joins the text into a piece for a later pass. Such a piece would need an
  // '&' or a backslash that survived; only then do the six passes run.
  static_assert(std::ranges::all_of(REMOVED, [](std::string_view p) { return p.size() <= 8; }));
  static const ShortPieces short_pieces(REMOVED);
  const size_t start = out.size();
  if (append_without_pieces(intro, short_pieces, out)) return;
  out.resize(start);
  std::string rest(intro);
  for (std::string_view piece : REMOVED)
    remove_every(rest, piece);
  out += rest;
}

std::string clean_intro(std::string intro) {
  std::string out;
  out.reserve(intro.size());
  append_clean_intro(intro, out);
  return out;
}

}  // namespace vexlune
