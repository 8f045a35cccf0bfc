#pragma once
// The skin feature's state: the mapped skin library, the copy of the skin and the colour
// settings last attached, and what the library set for the windows to draw.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/style.h"
#include "skin/memory_module.h"

namespace vexlune {

struct SkinState {
  std::unique_ptr<MemoryModule> skin_module;
  std::string skin_data;
  std::atomic<std::int32_t> skin_hue{0};
  std::atomic<std::int32_t> skin_saturation{0};
  std::atomic<std::int32_t> skin_brightness{0};
  // Filled by the library's calls during attach_skin; installed, it is the App's own style,
  // which the backend draws with.
  std::shared_ptr<ui::Style> skin_style = std::make_shared<ui::Style>();
  // Taken from the desktop's preference when the main window is created: attach_skin then
  // hands the library the dark skin instead of SKIN_FILE.
  bool prefer_dark_skin = false;
};

// Constructs skin_module empty, on a machine whose host module the library draws through.
void init_skin_state(SkinState& state);

}  // namespace vexlune
