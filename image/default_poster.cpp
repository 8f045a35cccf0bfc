/*
 * Holds the placeholder poster's JPEG bytes inside the program and decodes them once, on first
 * request, into one picture that every caller shares.
 */
#include "image/default_poster.h"

#include "image/jpeg_decode.h"

namespace vexlune {
namespace {

const unsigned char POSTER_JPEG[] = {
#include "image/default_poster.inc"
};

}  // namespace

std::string_view default_poster_jpeg() {
  return {reinterpret_cast<const char*>(POSTER_JPEG), sizeof POSTER_JPEG};
}

ImagePtr default_poster() {
  static const ImagePtr decoded = decode_jpeg(default_poster_jpeg());
  return decoded;
}

}  // namespace vexlune
