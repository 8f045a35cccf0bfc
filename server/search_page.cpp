#include "server/search_page.h"

#include <iostream>

#include "server/form.h"
#include "server/html.h"
#include "server/search_index.h"

namespace vexlune::server {
namespace {

// Words the program reads as page structure; inside a title their first character is written
// as a character reference so that they never read as structure.
constexpr std::pair<std::string_view, std::string_view> STRUCTURE_WORDS[] = {
    {"没有找到与", "&#27809;有找到与"}, {"下一页", "&#19979;一页"}, {"上一页", "&#19978;一页"}};

std::string title_html(std::string_view title) {
  std::string html = html_escape(title);
  for (const auto& [word, written] : STRUCTURE_WORDS) {
    for (std::size_t at = html.find(word); at != std::string::npos;
         at = html.find(word, at + written.size())) {
      html.replace(at, word.size(), written);
    }
  }
  return html;
}

HttpResponse html_page(const std::string& keyword, const std::string& body) {
  return text_response(200,
                       "<!DOCTYPE html><html lang=\"zh-cn\"><head><meta charset=\"utf-8\"><title>" +
                           title_html(keyword) +
                           " - 搜索</title></head><body><ol id=\"b_results\">" + body +
                           "</ol></body></html>",
                       "text/html; charset=utf-8");
}

}  // namespace

SearchQuery parse_search_query(std::string_view query) {
  const auto form = parse_form(query);
  SearchQuery q;
  if (const auto it = form.find("first"); it != form.end()) {
    try {
      q.first = std::stoll(it->second);
    } catch (const std::exception&) {
      q.first = 1;
    }
  }
  if (q.first < 1) q.first = 1;
  std::string text = form.contains("q") ? form.at("q") : "";
  if (ascii_lower(text.substr(0, 5)) == "site:") {
    const std::size_t space = text.find(' ');
    q.host =
        ascii_lower(text.substr(5, space == std::string::npos ? std::string::npos : space - 5));
    text = space == std::string::npos ? "" : text.substr(space + 1);
  }
  const std::size_t begin = text.find_first_not_of(' ');
  const std::size_t end = text.find_last_not_of(' ');
  q.keyword = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
  return q;
}

HttpResponse search_page(SearchIndex& index, const HttpRequest& request) {
  const SearchQuery q = parse_search_query(request.query);
  SearchHits hits;
  const bool usable = is_utf8(q.keyword) && utf8_length(q.keyword) <= MAX_KEYWORD_CHARS;
  if (usable) {
    try {
      hits = index.search(q.keyword, q.host, q.first - 1, RESULTS_PER_PAGE);
    } catch (const std::exception& e) {
      std::cerr << "vexlune-server: search: " << e.what() << "\n";
    }
  }
  if (hits.links.empty()) {
    const std::string shown = usable ? q.keyword : "";
    return html_page(shown, "<li class=\"b_no\"><h1>没有找到与 <strong>" + title_html(shown) +
                                "</strong> 相关的结果。</h1></li>");
  }
  std::string body = "<li class=\"b_count\"><span class=\"sb_count\">共 " +
                     std::to_string(hits.total) + " 条结果</span></li>";
  std::int64_t number = q.first;
  for (const IndexedLink& hit : hits.links) {
    const std::string id = std::to_string(5000 + number) + ".1";
    body += "<li class=\"b_algo\"><h2><a href=\"" + html_escape(hit.link) +
            "\" target=\"_blank\" h=\"ID=SERP," + id + "\">" + title_html(hit.title) +
            "</a></h2><div class=\"b_caption\"><cite>" + html_escape(hit.link) +
            "</cite></div></li>";
    ++number;
  }
  body += "<li class=\"b_pag\">";
  if (q.first > 1) {
    body += "<a href=\"/search?first=" + std::to_string(std::max<std::int64_t>(1, q.first - 10)) +
            "\">上一页</a> ";
  }
  if (q.first - 1 + static_cast<std::int64_t>(hits.links.size()) < hits.total) {
    body += "<a href=\"/search?first=" + std::to_string(q.first + 10) + "\">下一页</a>";
  }
  body += "</li>";
  return html_page(q.keyword, body);
}

}  // namespace vexlune::server
