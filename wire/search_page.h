#pragma once
// A result page of the search engine: the count text, the words that say nothing was found and
// that pages before and after exist, and the results as (title, address) pairs found by their
// markers. The program reads such pages (GBK); our server writes them for its own index (UTF-8).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexlune {

// The markers a page is read by, as they stand in the page.
inline constexpr std::string_view COUNT_START = "<span class=\"sb_count\">";
inline constexpr std::string_view COUNT_END = "</span></li>";
inline constexpr std::string_view ID_START = "h=\"ID=SERP,";
inline constexpr std::string_view ID_END = "\"";
inline constexpr std::string_view ADDRESS_START = "class=\"b_algo\"><h2><a href=\"";
inline constexpr std::string_view ADDRESS_END = "\"";
inline constexpr std::string_view TITLE_START = "target=\"_blank\" h=\"ID=SERP,";
inline constexpr std::string_view TITLE_END = "</a></h2>";
// The page's own words, UTF-8.
inline constexpr std::string_view NO_RESULT_WORDS = "没有找到与";
inline constexpr std::string_view NEXT_PAGE_WORD = "下一页";
inline constexpr std::string_view PREVIOUS_PAGE_WORD = "上一页";

struct SearchResult {
  std::string title;    // "<strong>" and "</strong>" removed, other markup and entities kept
  std::string address;  // each "amp;" removed, so "&amp;" reads "&"
};

// ---- Reading (the program) ----

struct ResultPage {
  std::string count_text;  // as cut from the page; empty when the page has no count
  bool no_result = false;  // the page says "没有找到与"
  // The k-th address paired with the k-th title found, by position alone; addresses beyond the
  // last title found are left out rather than shown under no title.
  std::vector<SearchResult> results;
  bool has_next = false;
  bool has_previous = false;
};

// `page` is GBK text.
ResultPage read_result_page(std::string_view page);

// ---- Writing (the server) ----

// One page of hits, UTF-8; titles and addresses are plain text, escaped when written.
struct ResultPageContent {
  std::string keyword;     // shown in the page's title
  std::int64_t total = 0;  // hits in all
  std::int64_t first = 1;  // 1-based number of the first hit on this page
  std::vector<SearchResult> results;
};

// The page in the engine's layout: the no-result text when there are no results, else the
// count, the results and the paging words that apply. Words the program reads as structure
// never read as structure inside a title or the keyword.
std::string write_result_page(const ResultPageContent& content);

}  // namespace vexlune
