/*
 * Serves the film-request page. A method other than POST gets the form and the latest requests; a
 * POST is validated, rate-limited, stored and answered with a 303 back to the page. Every answer,
 * errors included, is the whole page rebuilt by page(), with its message shown above the list and
 * marked as an error when the status is 400 or more.
 */
#include "server/request_page.h"

#include "server/board_handler.h"
#include "server/form.h"
#include "server/log_limit.h"
#include "text/html.h"

namespace vexlune::server {
namespace {

constexpr std::string_view STYLE =
    "body{font-family:'Noto Sans CJK SC','Microsoft YaHei',sans-serif;margin:12px 18px;"
    "background:#f6f8fb;color:#222;font-size:14px}"
    "h1{font-size:20px;color:#c0392b;margin:4px 0}h2{font-size:16px;margin:14px 0 6px}"
    "form{background:#fff;border:1px solid #d5dbe5;padding:10px;border-radius:4px}"
    "input{padding:4px;margin-right:6px;border:1px solid #aab}input[name=title]{width:180px}"
    "input[name=note]{width:260px}button{padding:4px 14px;background:#2d7dd2;color:#fff;"
    "border:0;border-radius:3px}.msg{color:#2d7dd2;margin:6px 0}.err{color:#c0392b}"
    "ul{list-style:none;padding:0;margin:0}li{background:#fff;border-bottom:1px solid #e3e7ee;"
    "padding:5px 8px}li b{color:#1a4f8b}li span{color:#889;font-size:12px;float:right}";

// Checks run in this order: valid UTF-8, not blank when required, at most max_chars characters,
// representable in GBK. The first failure gives a message naming the field, so bytes that are not
// UTF-8 are reported before any length is counted.
std::optional<std::string> problem_of(std::string_view value, std::string_view label,
                                      std::size_t max_chars, bool required) {
  if (!is_utf8(value)) return std::string(label) + "不是有效的UTF-8文字";
  // Only spaces, tabs, CR and LF count as blank here.
  if (required && value.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return std::string(label) + "不能为空";
  }
  if (utf8_length(value) > max_chars) {
    return std::string(label) + "太长了（最多" + std::to_string(max_chars) + "个字）";
  }
  if (!fits_gbk(value)) return std::string(label) + "含有无法显示的字符";
  return std::nullopt;
}

}  // namespace

RequestPage::RequestPage(RequestStore& store, int publish_limit,
                         std::set<std::string> trusted_proxies)
    : store_(store), limit_(publish_limit), trusted_(std::move(trusted_proxies)) {}

HttpResponse RequestPage::handle(const HttpRequest& request) {
  if (request.method != "POST") {
    // This is a substring test, so any query containing "ok=1" shows the thanks.
    const bool thanked = request.query.find("ok=1") != std::string::npos;
    return page(200, thanked ? "谢谢！您的求片已经收到。" : "");
  }
  // Checked before parse_form, so an oversized body gets 413 rather than field errors.
  if (request.body_too_large) return page(413, "提交的内容太长了");
  const auto form = parse_form(request.body);
  const auto field = [&](const char* name) {
    const auto it = form.find(name);
    // A missing field reads as empty, so a form without a title fails as an empty title.
    return it == form.end() ? std::string() : it->second;
  };
  const std::string title = field("title");
  const std::string note = field("note");
  if (auto p = problem_of(title, "片名", MAX_REQUEST_TITLE_CHARS, true)) return page(400, *p);
  if (auto p = problem_of(note, "说明", MAX_REQUEST_NOTE_CHARS, false)) return page(400, *p);
  const std::string address = client_address(request, trusted_);
  // The limit is consulted only after validation, so rejected forms spend none of the allowance.
  // It is keyed by client_key of the address, while the store keeps the full address.
  if (!limit_.allow(client_key(address))) return page(429, "提交太频繁了，请稍后再试");
  try {
    // An id of 0 is passed in; the id add returns is not used here. A storage error is logged and
    // answered 503.
    store_.add({0, board_time_now(), title, note, address});
  } catch (const std::exception& e) {
    log_line(std::string("requests: ") + e.what());
    return page(503, "服务器忙，请稍后再试");
  }
  // After a 303 the browser follows with a GET, so reloading the thanks page does not post the
  // form again.
  HttpResponse redirect = text_response(303, "");
  redirect.headers.emplace_back("Location", "/uyan.html?ok=1");
  return redirect;
}

HttpResponse RequestPage::page(int status, std::string_view message) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>求片通道</title><style>" +
      std::string(STYLE) +
      "</style></head><body><h1>求片通道</h1>"
      "<p>找不到想看的电影？留下片名，我们会尽快把它加进片库。</p>"
      "<form method=\"post\" action=\"/uyan.html\">"
      "<input name=\"title\" maxlength=\"100\" placeholder=\"片名\">"
      "<input name=\"note\" maxlength=\"300\" placeholder=\"说明（年份、主演，可不填）\">"
      "<button type=\"submit\">提交</button></form>";
  if (!message.empty()) {
    html += std::string("<p class=\"msg") + (status >= 400 ? " err" : "") + "\">" +
            html_escape(message) + "</p>";
  }
  html += "<h2>最新求片</h2><ul>";
  std::vector<FilmRequest> latest;
  // A failed read is only logged; the page still renders with the empty-list line, so the form
  // stays usable.
  try {
    latest = store_.latest(REQUESTS_SHOWN);
  } catch (const std::exception& e) {
    log_line(std::string("requests: ") + e.what());
  }
  if (latest.empty()) html += "<li>还没有人求片，来做第一个吧。</li>";
  for (const FilmRequest& r : latest) {
    // Stored fields came from clients, so each one is escaped.
    html += "<li><b>" + html_escape(r.title) + "</b> " + html_escape(r.note) + "<span>" +
            html_escape(r.posted_at) + "</span></li>";
  }
  html += "</ul></body></html>";
  return text_response(status, std::move(html), "text/html; charset=utf-8");
}

}  // namespace vexlune::server
