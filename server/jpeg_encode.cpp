/*
 * Draws demo posters into an RGB pixel grid and compresses such grids to JPEG bytes in memory with
 * libjpeg. draw_poster picks colours and a pattern from the seed, shades each pixel along a
 * vertical gradient, then paints a frame and the seed plus one in block digits. encode_jpeg feeds
 * the grid row by row. Any libjpeg error jumps back to one cleanup point that frees the encoder
 * and buffer and returns an empty string.
 */
#include "server/jpeg_encode.h"

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace vexlune::server {
namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, which on_error casts
// back to the whole struct.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Never returns. It jumps to the setjmp in encode_jpeg in place of libjpeg's default error exit.
void on_error(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// 3 x 5 digit shapes, one row per string, "#" set.
constexpr std::string_view DIGITS[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

constexpr Rgb PALETTE[][2] = {
    {{24, 40, 92}, {222, 120, 60}},   {{18, 72, 64}, {236, 208, 96}},
    {{92, 20, 40}, {244, 180, 150}},  {{30, 30, 36}, {200, 60, 60}},
    {{40, 88, 140}, {230, 236, 240}}, {{70, 40, 100}, {120, 200, 220}},
};

// t runs from 0 to 1 and the result is truncated. For example, 24 towards 222 at t = 0.5 gives 24
// + 99 = 123.
Rgb mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

}  // namespace

std::string encode_jpeg(const Picture& picture, int quality) {
  jpeg_compress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = on_error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Reached again, with a nonzero value, only through on_error's longjmp. The buffer may or may
  // not have been allocated by then.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // next_scanline counts the rows written so far. Each row is read as width consecutive three-byte
  // Rgb pixels.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
        &picture.pixels[static_cast<std::size_t>(info.next_scanline) * picture.width]));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the encoder is destroyed and the buffer from jpeg_mem_dest is
  // freed.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

Picture draw_poster(int seed, int width, int height) {
  Picture p(width, height);
  // The seed picks both colours and pattern. For seed 7, the palette is 7 % 6 = 1 and the pattern
  // is (7 / 6) % 3 = 1.
  const auto& colours = PALETTE[seed % std::size(PALETTE)];
  const int pattern = (seed / static_cast<int>(std::size(PALETTE))) % 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double t = static_cast<double>(y) / height;
      // Pattern 1 darkens alternate 12-pixel squares of a checkerboard to 0.7 of the gradient.
      if (pattern == 1) t = ((x / 12 + y / 12) % 2) ? t * 0.7 : t;
      if (pattern == 2) {
        const double dx = x - width * 0.7, dy = y - height * 0.3;
        // Pattern 2 fills a disc of radius about 0.245 × width, centred at 70% across and 30%
        // down, almost entirely with the second colour.
        if (dx * dx + dy * dy < width * width * 0.06) t = 0.95;
      }
      p.at(x, y) = mix(colours[0], colours[1], t);
    }
  }
  // A frame and the poster's number, so each picture is told apart at a glance.
  const Rgb ink{250, 250, 245};
  // The frame is three pixels wide on every edge.
  for (int x = 0; x < width; ++x)
    for (int k = 0; k < 3; ++k)
      p.at(x, k) = p.at(x, height - 1 - k) = ink;
  for (int y = 0; y < height; ++y)
    for (int k = 0; k < 3; ++k)
      p.at(k, y) = p.at(width - 1 - k, y) = ink;
  const std::string number = std::to_string(seed + 1);
  // Each digit takes 3 cells plus a 1-cell gap. At width 320, cell is 20, so "12" spans 160 pixels
  // from x = 80, with its top 160 pixels above the bottom edge.
  const int cell = std::max(2, width / 16);
  const int text_width = static_cast<int>(number.size()) * 4 * cell;
  const int left = std::max(0, (width - text_width) / 2);
  const int top = height - 8 * cell;
  for (std::size_t d = 0; d < number.size(); ++d) {
    const auto& shape = DIGITS[number[d] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        if (shape[row][col] != '#') continue;
        for (int yy = 0; yy < cell; ++yy)
          for (int xx = 0; xx < cell; ++xx) {
            const int x = left + (static_cast<int>(d) * 4 + col) * cell + xx;
            const int y = top + row * cell + yy;
            // Clipped, so wide numbers on narrow pictures stay inside the grid.
            if (x >= 0 && x < width && y >= 0 && y < height) p.at(x, y) = ink;
          }
      }
  }
  return p;
}

}  // namespace vexlune::server
