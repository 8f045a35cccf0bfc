/*
 * Turns a /search request into a result page. parse_search_query takes the host filter, keyword
 * and first-result number out of the query string. handle refuses other methods and control
 * characters, then queues the search on Searches and returns a response whose `later` callback
 * delivers the page. The search finishes on a search thread, while the HTTP layer hands over its
 * send function on its own schedule, so a Handover shared by both callbacks lets whichever comes
 * second send the page. result_page turns a timeout or a failure into a 503 with Retry-After.
 */
#include "server/search_page.h"

#include <mutex>
#include <optional>

#include "server/form.h"
#include "server/search_index.h"
#include "wire/search_page.h"

namespace vexlune::server {

SearchQuery parse_search_query(std::string_view query) {
  const auto form = parse_form(query);
  SearchQuery q;
  if (const auto it = form.find("first"); it != form.end()) {
    try {
      // stoll throws on text with no leading number or on a value out of range, and both fall back
      // to 1; text such as "5x" still gives 5.
      q.first = std::stoll(it->second);
    } catch (const std::exception&) {
      q.first = 1;
    }
  }
  if (q.first < 1) q.first = 1;
  std::string text = form.contains("q") ? form.at("q") : "";
  // The prefix is matched in any case: "SITE:Pan.Baidu.com 星际" gives host "pan.baidu.com" and
  // keyword "星际". With no space after the host, the whole rest is the host and the keyword is
  // empty.
  if (ascii_lower(text.substr(0, 5)) == "site:") {
    const std::size_t space = text.find(' ');
    q.host =
        ascii_lower(text.substr(5, space == std::string::npos ? std::string::npos : space - 5));
    text = space == std::string::npos ? "" : text.substr(space + 1);
  }
  // Only spaces are trimmed, so "  a b " gives "a b"; text of nothing but spaces gives npos and an
  // empty keyword.
  const std::size_t begin = text.find_first_not_of(' ');
  const std::size_t end = text.find_last_not_of(' ');
  q.keyword = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
  return q;
}

namespace {

// A 503 that asks the client to retry after two seconds.
HttpResponse busy(std::string_view what) {
  HttpResponse r = text_response(503, std::string(what));
  r.headers.emplace_back("Retry-After", "2");
  return r;
}

bool has_control(std::string_view text) {
  // Bytes of multibyte UTF-8 are all 0x80 or above, so only ASCII controls and DEL count.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// Holds the page until the HTTP layer has given the function that sends it, or that function
// until the page is made, whichever comes second.
struct Handover {
  // Guards both fields, since the search thread and the HTTP layer each read and set them.
  std::mutex mutex;
  std::optional<HttpResponse> page;
  std::function<void(HttpResponse)> send;
};

}  // namespace

// Any status other than too_slow or failed is rendered as results.
HttpResponse result_page(const SearchQuery& q, const SearchOutcome& outcome) {
  if (outcome.status == SearchOutcome::Status::too_slow) return busy("the search took too long\n");
  if (outcome.status == SearchOutcome::Status::failed) return busy("the search failed\n");
  ResultPageContent content{q.keyword, outcome.hits.total, q.first, {}};
  content.results.reserve(outcome.hits.links.size());
  for (const IndexedLink& hit : outcome.hits.links)
    content.results.push_back({hit.title, hit.link});
  return text_response(200, write_result_page(content), "text/html; charset=utf-8");
}

HttpResponse SearchPage::handle(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    HttpResponse r = text_response(405, "method not allowed\n");
    r.headers.emplace_back("Allow", "GET, HEAD");
    return r;
  }
  SearchQuery q = parse_search_query(request.query);
  // Never passed on to a store nor written back into the page.
  if (has_control(q.keyword) || has_control(q.host)) return text_response(400, "bad keyword\n");
  // Invalid UTF-8 or more than MAX_KEYWORD_CHARS characters is not an error: the keyword is
  // dropped and an empty page follows.
  if (!is_utf8(q.keyword) || utf8_length(q.keyword) > MAX_KEYWORD_CHARS) q.keyword.clear();
  // An empty keyword is answered at once with an empty found outcome; nothing is queued.
  if (q.keyword.empty()) return result_page(q, {SearchOutcome::Status::found, {}});

  auto handover = std::make_shared<Handover>();
  // first is 1-based and the store takes an offset, so first=11 becomes offset 10, the second page
  // of RESULTS_PER_PAGE. q is captured by value because the request may be gone when the search
  // ends.
  const bool queued = searches_.submit({q.keyword, q.host, q.first - 1, RESULTS_PER_PAGE},
                                       [handover, q](SearchOutcome outcome) {
                                         HttpResponse page = result_page(q, outcome);
                                         std::function<void(HttpResponse)> send;
                                         {
                                           std::lock_guard lock(handover->mutex);
                                           // No send function yet: the page is left for the
                                           // `later` callback to send.
                                           if (!handover->send) {
                                             handover->page = std::move(page);
                                             return;
                                           }
                                           send = std::move(handover->send);
                                         }
                                         // Called outside the lock, so sending does not hold the
                                         // mutex.
                                         send(std::move(page));
                                       });
  // A refused submit never calls the callback, so the handover is simply dropped.
  if (!queued) return busy("too many searches at once\n");
  HttpResponse later;
  later.later = [handover](std::function<void(HttpResponse)> send) {
    std::optional<HttpResponse> page;
    {
      std::lock_guard lock(handover->mutex);
      // The page is not ready: the send function is left for the search thread.
      if (!handover->page) {
        handover->send = std::move(send);
        return;
      }
      page = std::move(handover->page);
    }
    send(std::move(*page));
  };
  return later;
}

}  // namespace vexlune::server
