#include "skin/skin.h"

#include "skin/skin_host.h"

namespace vexlune {

void init_skin_state(SkinState& state) {
  auto machine = std::make_shared<x86::Machine>();
  machine->add_host_module(skin_host_module(state.skin_style));
  state.skin_module = std::make_unique<MemoryModule>(std::move(machine));
}

bool load_skin_library(SkinState& state) {
  return state.skin_module && state.skin_module->load(SKIN_LIBRARY_IMAGE);
}

int attach_skin(SkinState& state, std::string_view skin, std::string_view password, int hue,
                int saturation, int brightness) {
  // The desktop's dark preference picks our dark skin; any other skin is taken as given.
  if (state.prefer_dark_skin && skin.data() == SKIN_FILE.data()) skin = SKIN_FILE_DARK;
  state.skin_data.assign(skin);
  state.skin_hue = hue;
  state.skin_saturation = saturation;
  state.skin_brightness = brightness;
  if (!state.skin_module) return 0;
  // An empty module must never be called: without the export there is no call at all.
  const Address attach = state.skin_module->find_export("SkinH_AttachRes");
  if (attach == 0) return 0;
  x86::Machine& machine = state.skin_module->machine();
  const Address data = address_of_bytes(machine, skin);
  const Address secret = address_of_text(machine, password);
  *state.skin_style = ui::Style{};
  return static_cast<int>(
      call_by_address(machine, attach, data, static_cast<std::uint32_t>(skin.size()), secret,
                      static_cast<std::uint32_t>(hue), static_cast<std::uint32_t>(saturation),
                      static_cast<std::uint32_t>(brightness)));
}

}  // namespace vexlune
