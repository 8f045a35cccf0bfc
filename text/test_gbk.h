// Test helper: GBK bytes for UTF-8 source text, by ICU's own converter, so that tables of cases
// can be written in readable Chinese.
#pragma once

#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <string_view>

namespace vexlune::testing_gbk {

inline std::string convert(const char* from, const char* to, std::string_view in) {
  std::string out(in.size() * 4 + 4, '\0');
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                 static_cast<int32_t>(in.size()), &error);
  out.resize(U_SUCCESS(error) ? n : 0);
  return out;
}

// GBK bytes of a UTF-8 literal.
inline std::string gbk_by_icu(std::string_view utf8) {
  return convert("UTF-8", "windows-936-2000", utf8);
}

// One UTF-16 unit at a time as Windows encodes it in code page 936: ICU's table with its
// best-fit mappings, "?" for what has none (ICU drops an unmapped default-ignorable character;
// Windows writes "?" for it too).
class BestFitGbk {
 public:
  BestFitGbk() : converter_(ucnv_open("windows-936-2000", &error_), ucnv_close) {
    ucnv_setFallback(converter_.get(), true);
    ucnv_setFromUCallBack(converter_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &error_);
  }
  bool ok() const { return U_SUCCESS(error_) && converter_; }

  std::string operator()(char16_t unit) {
    char out[8];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter_.get());
    const UChar u = static_cast<UChar>(unit);
    const int n = ucnv_fromUChars(converter_.get(), out, sizeof out, &u, 1, &error);
    return U_SUCCESS(error) && n > 0 ? std::string(out, n) : std::string("?");
  }

 private:
  UErrorCode error_ = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> converter_;
};

}  // namespace vexlune::testing_gbk
