#pragma once
// How the windows look, in the toolkit's stead: colours by part and one window font that a
// feature may set, and whether the desktop prefers a dark look. The backend draws with it; a
// part left unset keeps the desktop's look.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vexlune::ui {

enum class StylePart {
  WindowBackground = 1,
  WindowText,
  ControlBackground,
  ControlText,
  Link,
  SelectionBackground,
  SelectionText,
};
inline constexpr int STYLE_PART_LAST = static_cast<int>(StylePart::SelectionText);

struct StyleFont {
  std::string face;  // UTF-8
  int points = 0;
  int weight = 0;
};

struct Style {
  std::array<std::optional<std::uint32_t>, STYLE_PART_LAST + 1> colours;  // 0xRRGGBB by part
  std::optional<StyleFont> font;

  std::optional<std::uint32_t> colour(StylePart part) const {
    return colours[static_cast<int>(part)];
  }
  bool empty() const {
    for (const auto& colour : colours)
      if (colour) return false;
    return !font;
  }
};

// Both on the UI thread: the backend notes the desktop's preference before the main window is
// created, and draws with `style` from when it shows that window on.
struct Appearance {
  bool prefers_dark = false;
  std::shared_ptr<Style> style = std::make_shared<Style>();
};

}  // namespace vexlune::ui
