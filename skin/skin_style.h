#pragma once
// What the skin library asked the windows to look like: colours by part and one window font.
// A part the skin did not set keeps the desktop's look.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vexlune {

// Numbered as the skin library numbers them.
enum class SkinPart {
  WindowBackground = 1,
  WindowText,
  ControlBackground,
  ControlText,
  Link,
  SelectionBackground,
  SelectionText,
};
inline constexpr int SKIN_PART_LAST = static_cast<int>(SkinPart::SelectionText);

struct SkinFont {
  std::string face;  // UTF-8
  int points = 0;
  int weight = 0;
};

struct SkinStyle {
  std::array<std::optional<std::uint32_t>, SKIN_PART_LAST + 1> colours;  // 0xRRGGBB by part
  std::optional<SkinFont> font;

  std::optional<std::uint32_t> colour(SkinPart part) const {
    return colours[static_cast<int>(part)];
  }
  bool empty() const {
    for (const auto& colour : colours)
      if (colour) return false;
    return !font;
  }
};

}  // namespace vexlune
