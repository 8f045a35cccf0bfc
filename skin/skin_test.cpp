/*
 * Each test starts from a fresh SkinState whose module exists but is unmapped. The tests check
 * what attach_skin stores and what the library writes into skin_style, using the built-in library
 * with our skins, no library at all, refused skins, and probe.dll, whose attach export folds its
 * arguments into its answer.
 */
#include "skin/skin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vexlune {
namespace {

std::string read_dll(const std::string& name) {
  std::ifstream in(std::string(VEXLUNE_TEST_DLLS) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct SkinTest : ::testing::Test {
  SkinTest() { init_skin_state(state); }
  SkinState state;
};

TEST_F(SkinTest, OurLibraryMapsAndDrawsTheSkinsColoursAsWritten) {
  ASSERT_TRUE(SKIN_LIBRARY_IMAGE.starts_with("MZ"));
  ASSERT_TRUE(SKIN_FILE.starts_with(".SHE"));
  ASSERT_TRUE(load_skin_library(state));
  // Hue 180 with zero saturation and brightness leaves the skin's colours as written, so the
  // expectations below are the skin's own values.
  EXPECT_EQ(attach_skin(state, SKIN_FILE, "", 180, 0, 0), 1);
  EXPECT_EQ(state.skin_data, SKIN_FILE);
  EXPECT_EQ(state.skin_hue, 180);
  const ui::Style& style = *state.skin_style;
  EXPECT_EQ(style.colour(ui::StylePart::WindowBackground), 0xF4F1EAu);
  EXPECT_EQ(style.colour(ui::StylePart::ControlText), 0x26221Du);
  EXPECT_EQ(style.colour(ui::StylePart::Link), 0x1C5D99u);
  EXPECT_EQ(style.colour(ui::StylePart::SelectionText), 0x14304Fu);
  ASSERT_TRUE(style.font);
  EXPECT_EQ(style.font->face, "Noto Sans CJK SC");
  EXPECT_EQ(style.font->points, 9);
}

TEST_F(SkinTest, TheDarkPreferenceSwapsInTheDarkSkin) {
  ASSERT_TRUE(load_skin_library(state));
  state.prefer_dark_skin = true;
  EXPECT_EQ(attach_skin(state, SKIN_FILE, "", 180, 0, 0), 1);
  EXPECT_EQ(state.skin_data, SKIN_FILE_DARK);
  EXPECT_EQ(state.skin_style->colour(ui::StylePart::WindowBackground), 0x1F2328u);
  // Only our own constant is swapped; other skins are taken as given.
  EXPECT_EQ(attach_skin(state, std::string(SKIN_FILE), "", 180, 0, 0), 1);
  // The copy has another address, so the pointer check in attach_skin does not swap it, and the
  // light background comes back.
  EXPECT_EQ(state.skin_style->colour(ui::StylePart::WindowBackground), 0xF4F1EAu);
}

TEST_F(SkinTest, HueSaturationAndBrightnessShiftTheColours) {
  ASSERT_TRUE(load_skin_library(state));
  struct Case {
    int hue, saturation, brightness;
    std::function<bool(std::uint32_t)> holds;
    const char* what;
  };
  auto r = [](std::uint32_t c) { return int(c >> 16); };
  auto g = [](std::uint32_t c) { return int((c >> 8) & 255); };
  auto b = [](std::uint32_t c) { return int(c & 255); };
  const Case cases[] = {
      {0, 0, 0, [&](std::uint32_t c) { return r(c) > b(c); }, "half a turn makes blue orange"},
      {180, -100, 0, [&](std::uint32_t c) { return r(c) == g(c) && g(c) == b(c); }, "grey"},
      {180, 0, 100, [](std::uint32_t c) { return c == 0xFFFFFF; }, "white"},
      {180, 0, -100, [](std::uint32_t c) { return c == 0; }, "black"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(attach_skin(state, SKIN_FILE, "", c.hue, c.saturation, c.brightness), 1);
    // A missing Link colour reads as 0x123456, which fails every case: red 0x12 is below blue
    // 0x56, the parts differ, and it is neither white nor black.
    const std::uint32_t link = state.skin_style->colour(ui::StylePart::Link).value_or(0x123456);
    EXPECT_TRUE(c.holds(link)) << c.what << ": " << std::hex << link;
  }
}

TEST_F(SkinTest, WithoutAMappedLibraryAttachingOnlyKeepsTheSettings) {
  struct Case {
    const char* what;
    std::string image;
  };
  const Case cases[] = {{"nothing mapped", ""}, {"not a DLL", "MZ but nothing more"}};
  for (const Case& c : cases) {
    // Both images are refused, yet attach_skin still keeps the skin and its settings and returns
    // 0, with the style left empty.
    EXPECT_FALSE(state.skin_module->load(c.image)) << c.what;
    EXPECT_EQ(attach_skin(state, SKIN_FILE, "", 180, 0, 0), 0) << c.what;
    EXPECT_EQ(state.skin_data, SKIN_FILE) << c.what;
    EXPECT_EQ(state.skin_hue, 180) << c.what;
    EXPECT_TRUE(state.skin_style->empty()) << c.what;
  }
  state.skin_module.reset();
  EXPECT_EQ(attach_skin(state, SKIN_FILE, "", 180, 0, 0), 0);
}

TEST_F(SkinTest, BytesThatAreNotOurSkinAreRefusedAndChangeNothing) {
  ASSERT_TRUE(load_skin_library(state));
  for (std::string_view bad : {"", ".SH", "SHE.\nwindow.background #000000",
                               ".SHE\nwindow.background #12345\nlink blue\nfont.size 9999"}) {
    // The answer is ignored; since attach_skin clears the style before calling, an empty style
    // shows the library set nothing for these bytes.
    attach_skin(state, bad, "", 180, 0, 0);
    EXPECT_TRUE(state.skin_style->empty()) << bad;
  }
}

// The call's shape, seen from a library that folds its arguments into its answer:
// data[0] + size * 1000 + (password given) * 100000 + hue + saturation + brightness.
TEST_F(SkinTest, TheCallPassesTheConstantsAddressItsFullLengthAndANullPassword) {
  // Registered before probe.dll loads so its imports resolve: Note is called from its DllMain, and
  // the nameless entry numbered 23 stands for the routine it imports by ordinal.
  state.skin_module->machine().add_host_module(
      {"test_host.dll",
       {{"Note", 0, 1, true, [](x86::Machine&, auto) { return 0u; }},
        {"", 23, 1, true, [](x86::Machine&, auto) { return 0u; }}}});
  ASSERT_TRUE(state.skin_module->load(read_dll("probe.dll")));
  // '.' is 46, the first byte of SKIN_FILE, so a 2000-byte skin would give 46 + 2000000 + 180. The
  // empty password maps to address 0, so no 100000 is added.
  const int expected = '.' + static_cast<int>(SKIN_FILE.size()) * 1000 + 180;
  EXPECT_EQ(attach_skin(state, SKIN_FILE, "", 180, 0, 0), expected);
  EXPECT_EQ(attach_skin(state, SKIN_FILE, "secret", 180, 0, 0), expected + 100000);
  x86::Machine& machine = state.skin_module->machine();
  // The same bytes map to the same address each time, and empty text or bytes map to 0.
  EXPECT_EQ(address_of_bytes(machine, SKIN_FILE), address_of_bytes(machine, SKIN_FILE));
  EXPECT_EQ(address_of_text(machine, ""), 0u);
  EXPECT_EQ(address_of_bytes(machine, ""), 0u);
}

}  // namespace
}  // namespace vexlune
