/*
 * Writes a UTF-8 result page in the engine's layout for the server's own index, with the same
 * markers read_result_page cuts by, so that the program can read it back. Titles and the keyword
 * pass through text_html, which HTML-escapes them and rewrites each structure word with its first
 * character as a numeric reference. Addresses are only escaped. results_body numbers the result
 * IDs from 5000 plus the first hit's number and steps its paging links by 10.
 */
#include <algorithm>
#include <array>

#include "text/html.h"
#include "text/text.h"
#include "wire/search_page.h"

namespace vexlune {
namespace {

constexpr std::array<std::string_view, 3> STRUCTURE_WORDS{NO_RESULT_WORDS, NEXT_PAGE_WORD,
                                                          PREVIOUS_PAGE_WORD};

// The word with its first character as a numeric character reference: it reads the same in a
// browser, and never as the word in the page's bytes.
std::string disguised(std::string_view word) {
  // The low six bits of a UTF-8 continuation byte.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(word[k]) & 0x3Fu; };
  // Every structure word begins with a three-byte character.
  const unsigned code =
      (static_cast<unsigned char>(word[0]) & 0x0Fu) << 12 | byte(1) << 6 | byte(2);
  // Decodes the three-byte lead character; for 下, the bytes E4 B8 8B give 0x4E0B, which is 19979,
  // as wire_test expects in "&#19979;".
  return concat("&#", std::to_string(code), ";", word.substr(3));
}

std::string text_html(std::string_view text) {
  // The disguised forms are built once, on the first call.
  static const auto written = [] {
    std::array<std::string, STRUCTURE_WORDS.size()> out;
    for (std::size_t k = 0; k < STRUCTURE_WORDS.size(); ++k)
      out[k] = disguised(STRUCTURE_WORDS[k]);
    return out;
  }();
  // Escaping comes first; if it ran after the replacement, the "&" of the inserted references
  // would be escaped again.
  std::string html = html_escape(text);
  for (std::size_t k = 0; k < STRUCTURE_WORDS.size(); ++k) {
    const std::string_view word = STRUCTURE_WORDS[k];
    for (std::size_t at = html.find(word); at != std::string::npos;
         at = html.find(word, at + written[k].size())) {
      html.replace(at, word.size(), written[k]);
    }
  }
  return html;
}

std::string page_link(std::int64_t first, std::string_view word) {
  return concat("<a href=\"/search?first=", std::to_string(first), "\">", word, "</a>");
}

std::string results_body(const ResultPageContent& c) {
  // The count text sits between COUNT_START and COUNT_END, so the reader's count_text is "共 N
  // 条结果".
  std::string body = concat("<li class=\"b_count\">", COUNT_START, "共 ", std::to_string(c.total),
                            " 条结果", COUNT_END);
  std::int64_t number = c.first;
  for (const SearchResult& result : c.results) {
    // With first 1 the IDs run "5001.1", "5002.1" and so on; the reader finds each title by
    // TITLE_START followed by this ID and "\">".
    const std::string id = std::to_string(5000 + number++) + ".1";
    const std::string address = html_escape(result.address);
    body += concat("<li ", ADDRESS_START, address, ADDRESS_END, " ", TITLE_START, id, "\">",
                   text_html(result.title), TITLE_END, "<div class=\"b_caption\"><cite>", address,
                   "</cite></div></li>");
  }
  body += "<li class=\"b_pag\">";
  // The previous link steps back 10 hits but never below 1; for example, first 5 links to 1.
  if (c.first > 1)
    body += page_link(std::max<std::int64_t>(1, c.first - 10), PREVIOUS_PAGE_WORD) + " ";
  // The next link appears when this page ends before total. For example, first 1 with one result
  // and total 11 gives 1 < 11, so the link is to first=11.
  if (c.first - 1 + static_cast<std::int64_t>(c.results.size()) < c.total)
    body += page_link(c.first + 10, NEXT_PAGE_WORD);
  return body + "</li>";
}

}  // namespace

// With no results only the no-result text is written, even when total is above zero. The keyword
// is disguised both there and in the head's title.
std::string write_result_page(const ResultPageContent& c) {
  const std::string body = c.results.empty()
                               ? concat("<li class=\"b_no\"><h1>", NO_RESULT_WORDS, " <strong>",
                                        text_html(c.keyword), "</strong> 相关的结果。</h1></li>")
                               : results_body(c);
  return concat("<!DOCTYPE html><html lang=\"zh-cn\"><head><meta charset=\"utf-8\"><title>",
                text_html(c.keyword), " - 搜索</title></head><body><ol id=\"b_results\">", body,
                "</ol></body></html>");
}

}  // namespace vexlune
