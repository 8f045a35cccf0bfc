#pragma once
// Reading one result page of the search engine: the count text, whether it says nothing was
// found, the results as (title, address) pairs, and whether pages before and after it exist.

#include <string>
#include <string_view>
#include <vector>

namespace vexlune {

struct SearchResult {
  std::string title;    // "<strong>" and "</strong>" removed, other markup and entities kept
  std::string address;  // each "amp;" removed, so "&amp;" reads "&"
};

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

}  // namespace vexlune
