#pragma once
// Checks of UTF-8 text that comes from outside: what the server stores and what it writes for
// the program, which reads GBK.

#include <string>
#include <string_view>

namespace vexlune {

// Well-formed UTF-8 without overlong forms or surrogates.
bool is_utf8(std::string_view text);

// Every character survives the trip to GBK and back, and there is no control character
// other than CR, LF and tab.
bool fits_gbk(std::string_view utf8);

// Number of characters of well-formed UTF-8.
std::size_t utf8_length(std::string_view text);

// The ASCII letters folded to lower case.
std::string ascii_lower(std::string_view text);

}  // namespace vexlune
