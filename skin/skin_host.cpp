/*
 * Builds the host module whose two imports, SkinColour and SkinFont, the skin library calls to
 * write colours and a font into a ui::Style shared with the caller; each call returns 0 whether or
 * not it changed anything.
 */
#include "skin/skin_host.h"

#include "x86/machine.h"

namespace vexlune {
namespace {

constexpr std::size_t MAX_FACE = 64;

// Reads byte by byte, up to MAX_FACE bytes, stopping at a NUL or an unreadable byte, so a face
// with no NUL still ends.
std::string read_text(const x86::Machine& machine, x86::Address address) {
  std::string text;
  char c;
  while (text.size() < MAX_FACE && machine.read(address + text.size(), &c, 1) && c != '\0')
    text.push_back(c);
  return text;
}

}  // namespace

x86::HostModule skin_host_module(std::shared_ptr<ui::Style> style) {
  auto set_colour = [style](x86::Machine&, std::span<const std::uint32_t> args) -> std::uint32_t {
    // Only the low 24 bits are kept, so 0xFF1C5D99 becomes 0x1C5D99; part 0, or any part above
    // STYLE_PART_LAST, is dropped.
    const std::uint32_t part = args[0];
    // The library numbers the parts as ui::StylePart does.
    if (part >= 1 && part <= ui::STYLE_PART_LAST) style->colours[part] = args[1] & 0xFFFFFF;
    return 0;
  };
  auto set_font = [style](x86::Machine& machine,
                          std::span<const std::uint32_t> args) -> std::uint32_t {
    // Read as signed, so 0xFFFFFFFF is -1 and fails the range checks below.
    const auto points = static_cast<std::int32_t>(args[2]);
    const auto weight = static_cast<std::int32_t>(args[3]);
    std::string face = read_text(machine, args[1]);
    // Sizes and weights a window could sensibly use; anything else keeps the desktop's font.
    if (args[0] == 1 && !face.empty() && points >= 6 && points <= 32 && weight >= 100 &&
        weight <= 900)
      style->font = ui::StyleFont{std::move(face), points, weight};
    return 0;
  };
  return {"skin_host.dll",
          {{"SkinColour", 0, 2, true, set_colour}, {"SkinFont", 0, 4, true, set_font}}};
}

}  // namespace vexlune
