/*
 * Builds search result pages as UTF-8 text for tests. entry_html writes one result with the exact
 * address and title markers that read_result_page cuts by. result_page wraps the entries with a
 * count and optional paging words.
 */
#pragma once
// Result pages in the search engine's format, UTF-8 as the engine sends them.

#include <string>
#include <vector>

namespace vexlune::testing_search {

struct Entry {
  std::string id, address, title;
};

// Values are inserted verbatim without escaping, so tests can place markup and entities in titles
// and addresses.
inline std::string entry_html(const Entry& e) {
  return "<li class=\"b_algo\"><h2><a href=\"" + e.address + "\" target=\"_blank\" h=\"ID=SERP," +
         e.id + "\">" + e.title + "</a></h2><p>snippet</p></li>";
}

inline std::string result_page(const std::string& count, const std::vector<Entry>& entries,
                               bool next, bool previous) {
  std::string page = "<html><body><ol><li><span class=\"sb_count\">" + count + "</span></li>";
  for (const Entry& e : entries)
    page += entry_html(e);
  page += "</ol><nav>";
  // The paging words appear only inside title attributes; the reader needs only their presence
  // somewhere in the page.
  if (previous) page += "<a title=\"上一页\">&lt;</a>";
  if (next) page += "<a title=\"下一页\">&gt;</a>";
  return page + "</nav></body></html>";
}

// `count` entries numbered from `first`, addresses on `host`.
inline std::vector<Entry> numbered_entries(int first, int count, const std::string& host) {
  std::vector<Entry> entries;
  for (int n = first; n < first + count; ++n) {
    const std::string k = std::to_string(n);
    entries.push_back({"5" + k, "http://" + host + "/s/" + k, "file " + k});
  }
  return entries;
}

}  // namespace vexlune::testing_search
