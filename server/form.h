#pragma once
// Decoding what clients send: percent-encoded forms and queries, cookies, and the checks every
// stored text passes (UTF-8, and only characters GBK can hold).

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace vexlune::server {

// "%XX" to bytes and, for forms, "+" to a space. A "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text, bool plus_is_space = true);

// "a=1&b=2" into names and decoded values; the first of repeated names wins.
std::map<std::string, std::string> parse_form(std::string_view text);

// The value of one cookie in a Cookie header, or nothing.
std::optional<std::string> cookie_value(std::string_view header, std::string_view name);

}  // namespace vexlune::server
