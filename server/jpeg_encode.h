#pragma once
// Posters the demo site draws itself, encoded with libjpeg.

#include <cstdint>
#include <string>
#include <vector>

namespace vexlune::server {

struct Rgb {
  std::uint8_t r, g, b;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Baseline JPEG bytes; empty when the encoder fails.
std::string encode_jpeg(const Picture& picture, int quality = 85);

// A movie poster: a colour scheme and a pattern picked by `seed`, the number drawn large.
Picture draw_poster(int seed, int width, int height);

}  // namespace vexlune::server
