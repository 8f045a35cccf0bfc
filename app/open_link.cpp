/*
 * Decides which link strings the program passes on: a link must be free of spaces and control
 * bytes and start with one of six scheme prefixes, with the required rest.
 */
#include "app/open_link.h"

#include <algorithm>

#include "text/text.h"

namespace vexlune {
namespace {

struct Scheme {
  std::string_view prefix;  // the name and what must follow it
  bool needs_host;
};

// A link is matched against the first prefix it starts with; none of these prefixes starts
// another, so their order does not change any answer.
constexpr Scheme SCHEMES[] = {
    {"http://", true},  {"https://", true}, {"ftp://", true},
    {"magnet:", false}, {"ed2k:", false},   {"thunder:", false},
};

bool has_host(std::string_view rest) {
  // "http:///etc/passwd" and "http://?x" name no host.
  return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

}  // namespace

bool is_openable_link(std::string_view link) {
  // Bytes at or below 0x20 and 0x7F are refused; bytes from 0x80 up pass, so GBK text in a link is
  // kept.
  if (std::any_of(link.begin(), link.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
      }))
    return false;
  for (const Scheme& scheme : SCHEMES) {
    if (!starts_with_ignoring_case(link, scheme.prefix)) continue;
    std::string_view rest = link.substr(scheme.prefix.size());
    return scheme.needs_host ? has_host(rest) : !rest.empty();
  }
  return false;
}

bool open_link(ui::Desktop& desktop, std::string_view link) {
  if (!is_openable_link(link)) return false;
  desktop.open_url(link);
  return true;
}

}  // namespace vexlune
