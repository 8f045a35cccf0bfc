// Arbitrary bytes as a result page: no crash, every result comes from the page itself, and the
// one-walk title index finds the titles that a marker search per identifier finds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/markers.h"
#include "text/text.h"
#include "wire/search_page.h"

namespace {

// The titles the slow way: one text_between from the page's start for every identifier.
std::vector<std::string> reference_titles(std::string_view page) {
  std::vector<std::string> ids, titles;
  vexlune::all_texts_between(page, "h=\"ID=SERP,", "\"", ids);
  int slow = 16;  // the index looks up this many odd identifiers the slow way, then gives up
  for (const std::string& id : ids) {
    const bool odd =
        id.find("\">") != std::string::npos || vexlune::find(id, "#\xD2\xFD\xBA\xC5") != -1;
    if (odd && slow-- <= 0) continue;
    std::string title = vexlune::text_between(
        page, vexlune::concat("target=\"_blank\" h=\"ID=SERP,", id, "\">"), "</a></h2>");
    if (!title.empty()) titles.push_back(std::move(title));
  }
  return titles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const vexlune::ResultPage read = vexlune::read_result_page(page);
  // An address is cut between quotes, which no "amp;" can straddle: with the entities taken
  // out of the whole page, each address still stands in it.
  const std::string plain = vexlune::replace(page, "amp;", "");
  for (const vexlune::SearchResult& result : read.results) {
    if (plain.find(result.address) == std::string::npos) std::abort();
  }
  std::vector<std::string> titles = reference_titles(page);
  std::vector<std::string> addresses;
  vexlune::all_texts_between(page, "class=\"b_algo\"><h2><a href=\"", "\"", addresses);
  if (read.results.size() != std::min(titles.size(), addresses.size())) std::abort();
  for (std::size_t k = 0; k < read.results.size(); ++k) {
    const std::string title =
        vexlune::replace(vexlune::replace(titles[k], "<strong>", ""), "</strong>", "");
    if (read.results[k].title != title) std::abort();
  }
  return 0;
}
