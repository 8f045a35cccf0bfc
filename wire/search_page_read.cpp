#include "wire/search_page.h"

#include <algorithm>
#include <unordered_map>

#include "text/codepage.h"
#include "text/markers.h"
#include "text/text.h"

namespace vexlune {
namespace {

// The marker routines read this as a quote inside a marker.
const std::string QUOTE_PLACEHOLDER = "#\xD2\xFD\xBA\xC5";

// The page's own words, in GBK like the page.
struct PageWords {
  std::string no_result = gbk(NO_RESULT_WORDS);
  std::string next = gbk(NEXT_PAGE_WORD);
  std::string previous = gbk(PREVIOUS_PAGE_WORD);
};

const PageWords& page_words() {
  static const PageWords words;
  return words;
}

bool holds(std::string_view page, std::string_view word) {
  return find(page, word) != -1;
}

std::string folded(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Where each identifier's title starts: after the first title marker that names it. Built in
// one walk, so that a page of many identifiers costs one pass instead of one per identifier
// (which a hostile page of a million identifiers would make last for days). It gives what
// text_between(page, TITLE_START + id + "\">", TITLE_END) gives: for an identifier without the
// bytes "\"\">" the marker names it exactly where the bytes up to the next "\"\">" are the
// identifier, letters compared without case as the marker search does. The rare identifier
// that holds "\"\">" (a quote swallowed by a lead byte) or the marker routines' quote
// placeholder is looked up the slow way, a bounded number of times per page.
class TitleIndex {
 public:
  explicit TitleIndex(std::string_view page) : page_(page) {
    // A match starts on an ASCII byte, so the search may go on from the byte after it with
    // the character boundaries unchanged.
    for (int at = find(page, TITLE_START, 1, true); at != -1;
         at = find(page, TITLE_START, at + 1, true)) {
      const std::size_t key = static_cast<std::size_t>(at) - 1 + TITLE_START.size();
      const std::size_t close = page.find(TITLE_CLOSE, key);
      if (close == std::string_view::npos) break;  // nor after any later marker
      starts_.emplace(folded(page.substr(key, close - key)), close + TITLE_CLOSE.size());
    }
  }

  // The title of `id`; empty when no marker names it or no end marker follows.
  std::string title(std::string_view id) {
    if (id.find(TITLE_CLOSE) != std::string_view::npos || find(id, QUOTE_PLACEHOLDER) != -1) {
      if (slow_lookups_left_ == 0) return {};
      --slow_lookups_left_;
      return text_between(page_, concat(TITLE_START, id, TITLE_CLOSE), TITLE_END);
    }
    const auto start = starts_.find(folded(id));
    if (start == starts_.end()) return {};
    const std::string_view rest = page_.substr(start->second);
    const int end = find(rest, TITLE_END, 1, true);
    return end == -1 ? std::string() : std::string(rest.substr(0, end - 1));
  }

 private:
  static constexpr std::string_view TITLE_CLOSE = "\">";
  std::string_view page_;
  std::unordered_map<std::string, std::size_t> starts_;  // emplace keeps the first
  int slow_lookups_left_ = 16;
};

}  // namespace

ResultPage read_result_page(std::string_view page) {
  const PageWords& words = page_words();
  ResultPage read;
  read.count_text = text_between(page, COUNT_START, COUNT_END);
  read.no_result = holds(page, words.no_result);
  read.has_next = holds(page, words.next);
  read.has_previous = holds(page, words.previous);

  std::vector<std::string> ids;
  std::vector<std::string> addresses;
  all_texts_between(page, ID_START, ID_END, ids);
  all_texts_between(page, ADDRESS_START, ADDRESS_END, addresses);
  // Identifiers of other anchors of the page find no title and fall out here.
  TitleIndex index(page);
  std::vector<std::string> titles;
  for (const std::string& id : ids) {
    std::string title = index.title(id);
    if (!title.empty()) titles.push_back(std::move(title));
  }
  const std::size_t rows = std::min(addresses.size(), titles.size());
  read.results.reserve(rows);
  for (std::size_t k = 0; k < rows; ++k) {
    read.results.push_back({replace(replace(titles[k], "<strong>", ""), "</strong>", ""),
                            replace(addresses[k], "amp;", "")});
  }
  return read;
}

}  // namespace vexlune
