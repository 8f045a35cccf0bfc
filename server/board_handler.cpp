/*
 * Serves the board's POST requests: the form field gn picks setting a nickname, publishing a group
 * entry or listing entries after an id, and every answer is a 200 reply holding either the board's
 * reply text or a refusal message. Setting a nickname starts a session whose token goes back in a
 * cookie; publishing needs that cookie, checks every field and a per-client limit, and only then
 * stores the entry. Listing reads last_id leniently and returns a page of stored entries without
 * the poster's address.
 */
#include "server/board_handler.h"

#include <cstdio>
#include <ctime>

#include "server/form.h"
#include "server/log_limit.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune::server {
namespace {

HttpResponse reply(std::string body) {
  return text_response(200, std::move(body), "text/html; charset=utf-8");
}

HttpResponse refuse(std::string_view message) {
  return reply(refusal_reply(message));
}

std::string trim(std::string_view s) {
  // Only spaces and tabs count as blank, so a value of newlines alone passes the empty check.
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

struct FieldRule {
  std::string_view label;  // UTF-8, shown in the refusal
  std::size_t max_chars;
};

// The first problem of a value, or nothing.
std::optional<std::string> check_field(std::string_view value, const FieldRule& rule) {
  // The first failing check wins, in this order, so a value both too long and outside GBK is
  // refused for its length.
  if (!is_utf8(value)) return std::string(rule.label) + "不是有效的UTF-8文字";
  if (trim(value).empty()) return std::string(rule.label) + "不能为空";
  if (utf8_length(value) > rule.max_chars) {
    return std::string(rule.label) + "太长了（最多" + std::to_string(rule.max_chars) + "个字）";
  }
  if (!fits_gbk(value)) return std::string(rule.label) + "含有无法显示的字符";
  return std::nullopt;
}

}  // namespace

std::string board_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

// limit_ and nickname_limit_ read options_ after the move into it, which needs options_ declared
// before them; a missing clock falls back to board_time_now.
BoardHandler::BoardHandler(Board& board, BoardOptions options)
    : board_(board),
      options_(std::move(options)),
      limit_(options_.publish_limit),
      nickname_limit_(options_.nickname_limit) {
  if (!options_.clock) options_.clock = board_time_now;
}

HttpResponse BoardHandler::handle(const HttpRequest& request) {
  // Checked before the method and the form, so an oversized body is refused whatever it holds; the
  // limit is shown in whole KB, rounded down.
  if (request.body_too_large) {
    return refuse("内容太长了（最多" + std::to_string(MAX_BODY_BYTES / 1024) + "KB）");
  }
  if (request.method != "POST") return refuse("请用POST提交");
  const auto form = parse_form(request.body);
  // A missing field reads as empty, so a form without gn falls through to the unknown-request
  // refusal.
  const auto field = [&](const char* name) -> std::string {
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  const std::string kind = field("gn");
  try {
    if (kind == "setnn") return set_nickname(request, field("nickname"));
    if (kind == "pb") return publish(request, field("vord"));
    if (kind == "listnew") return list(field("lastid"));
  } catch (const std::exception& e) {
    log_line(std::string("board: ") + e.what());
    return refuse("服务器忙，请稍后再试");
  }
  return refuse("未知的请求");
}

HttpResponse BoardHandler::set_nickname(const HttpRequest& request, const std::string& nickname) {
  // The name is checked before the rate limit, so an invalid name does not reach the limiter.
  if (auto problem = check_field(nickname, {"昵称", MAX_NICKNAME_CHARS})) return refuse(*problem);
  if (!nickname_limit_.allow(client_key(client_address(request, options_.trusted_proxies)))) {
    return refuse("设置昵称太频繁了，每分钟最多" + std::to_string(options_.nickname_limit) + "次");
  }
  HttpResponse response = reply(nickname_reply(nickname));
  // The token from sessions_.start goes back as an HttpOnly cookie for the whole site; publish
  // reads the nickname back through it.
  response.headers.emplace_back("Set-Cookie", std::string(SESSION_COOKIE) + "=" +
                                                  sessions_.start(nickname) + "; Path=/; HttpOnly");
  return response;
}

HttpResponse BoardHandler::publish(const HttpRequest& request, const std::string& text) {
  const auto token = cookie_value(request.cookie_header, SESSION_COOKIE);
  const auto nickname = token ? sessions_.nickname(*token) : std::nullopt;
  if (!nickname) return refuse("请先设置昵称再发布");
  if (!is_utf8(text)) return refuse("留言不是有效的UTF-8文字");
  const auto message = read_publish_message(text);
  if (!message) return refuse("留言的格式不对");
  const FieldRule rules[] = {{"群名字", MAX_GROUP_NAME_CHARS},
                             {"群地址", MAX_GROUP_ADDRESS_CHARS},
                             {"群介绍", MAX_GROUP_INTRO_CHARS}};
  const std::string* values[] = {&message->name, &message->address, &message->intro};
  for (int k = 0; k < 3; ++k)
    if (auto problem = check_field(*values[k], rules[k])) return refuse(*problem);
  // The prefix may appear anywhere in the address, not only at its start.
  if (message->address.find(BAIDU_GROUP_PAGE_PREFIX) == std::string::npos) {
    return refuse("群地址不是百度云的群地址");
  }
  const std::string address = client_address(request, options_.trusted_proxies);
  // The limiter is reached only after every content check has passed, so a refused message does
  // not count against the client.
  if (!limit_.allow(client_key(address))) {
    return refuse("发布太频繁了，每分钟最多" + std::to_string(options_.publish_limit) + "条");
  }
  StoredEntry entry{
      0, options_.clock(), *nickname, message->name, message->address, message->intro, address};
  board_.publish(entry);  // durable and searchable from here on: only now may the reply say so
  return reply(published_reply());
}

HttpResponse BoardHandler::list(const std::string& last_id_text) {
  // The program sends a decimal number; anything else reads as 0, as its own reading does.
  std::int64_t last_id = 0;
  std::size_t i = 0;
  const bool negative = !last_id_text.empty() && last_id_text[0] == '-';
  if (negative) ++i;
  // Digits are read until the first non-digit and clamped at INT32_MAX each step, so "12abc" gives
  // 12, "abc" and "-" give 0, and "99999999999" gives 2147483647, negated after a leading minus.
  for (; i < last_id_text.size() && last_id_text[i] >= '0' && last_id_text[i] <= '9'; ++i) {
    last_id = std::min<std::int64_t>(last_id * 10 + (last_id_text[i] - '0'), INT32_MAX);
  }
  if (negative) last_id = -last_id;
  const BoardPage page = board_.after(last_id, BOARD_PAGE_SIZE);
  if (page.entries.empty()) return reply(list_empty_reply());
  std::vector<PostedEntry> posted;
  posted.reserve(page.entries.size());
  for (const StoredEntry& e : page.entries)
    posted.push_back({e.posted_at, e.nickname, e.group_name, e.group_address, e.group_intro});
  return reply(list_reply(page.newest_id, posted));
}

}  // namespace vexlune::server
