// The skin seen on the X server: a pixel of the main window's background without a skin, with
// our default skin and with our dark skin, and a colour the program writes staying as written.

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "catalog/results_window.h"

#include "platform/wx/list_view.h"
#include "platform/wx/testing/gui_fixture.h"
#include "skin/skin.h"

namespace vexlune::wx::testing {
namespace {

using namespace std::chrono_literals;

enum class Look { Unskinned, Default, Dark };

class SkinGui : public GuiTest {
 protected:
  // The colour 0xRRGGBB the X server shows at a point of the screen.
  static std::uint32_t pixel_at(wxPoint screen) {
    const std::string command = "import -window root -crop 1x1+" + std::to_string(screen.x) + "+" +
                                std::to_string(screen.y) + " -depth 8 txt:- 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
      text += buffer;
    const std::size_t hash = text.find('#', text.find('\n'));
    return hash == std::string::npos ? 0xDEADBEEF
                                     : std::stoul(text.substr(hash + 1, 6), nullptr, 16);
  }

  // The colour at `screen` once drawing has settled there: the same in three reads in a row,
  // and not the bare server's black.
  static std::uint32_t settled_pixel_at(wxPoint screen) {
    std::uint32_t colour = pixel_at(screen);
    int same = colour == 0 ? 0 : 1;
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (same < 3 && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(200ms);
      const std::uint32_t now = pixel_at(screen);
      same = now == 0 ? 0 : now == colour ? same + 1 : 1;
      colour = now;
    }
    return colour;
  }

  // Starts the program with `look` and returns the colour of a bare spot of the main window
  // (below the tab control, left of the status bar) once it is shown.
  std::uint32_t background_with(Look look) {
    if (look == Look::Dark)
      g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    start(Endpoints{.maker_url = "http://127.0.0.1:9",
                    .blog_url = "http://127.0.0.1:9",
                    .notice_post = "test",
                    .search_url = "http://127.0.0.1:9"},
          [this, look](App&) {
            // A library that failed to map: the module stays empty.
            if (look == Look::Unskinned) skin->skin_module = std::make_unique<MemoryModule>();
          });
    std::uint32_t colour = 0;
    run([&] {
      ASSERT_TRUE(wait_until([this] { return backend.main_frame()->IsShownOnScreen(); }));
      const wxPoint spot = on_ui([this] { return backend.main_frame()->ClientToScreen({5, 450}); });
      colour = settled_pixel_at(spot);
      written_colour_stays();
    });
    return colour;
  }

  // Script side: the colour of a bare spot of the dialog on top once it shows, and whether
  // `check` holds for it; the dialog is closed afterwards.
  std::uint32_t dialog_background(const std::function<void(wxDialog*)>& check = {}) {
    EXPECT_TRUE(wait_until([this] {
      wxDialog* dialog = backend.wx_desktop().top_dialog();
      return dialog && dialog->IsShownOnScreen();
    }));
    const wxPoint spot = on_ui(
        [this] { return backend.wx_desktop().top_dialog()->GetScreenPosition() + wxPoint(4, 4); });
    const std::uint32_t colour = settled_pixel_at(spot);
    on_ui([&] {
      wxDialog* dialog = backend.wx_desktop().top_dialog();
      if (check) check(dialog);
      dialog->Close();
    });
    EXPECT_TRUE(wait_until([this] { return backend.wx_desktop().top_dialog() == nullptr; }));
    return colour;
  }

  // Script side: the same for the native message box on top, answered by closing it.
  std::uint32_t message_box_background() {
    auto native = [this]() -> GtkWidget* {
      auto* box = dynamic_cast<wxMessageDialog*>(backend.wx_desktop().top_dialog());
      GtkWidget* widget = box ? box->GetHandle() : nullptr;
      return widget && gtk_widget_get_mapped(widget) ? widget : nullptr;
    };
    EXPECT_TRUE(wait_until([&] { return native() != nullptr; }));
    const wxPoint spot = on_ui([&] {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(native()), &x, &y);
      return wxPoint(x + 4, y + 4);
    });
    const std::uint32_t colour = settled_pixel_at(spot);
    on_ui([&] { gtk_dialog_response(GTK_DIALOG(native()), GTK_RESPONSE_DELETE_EVENT); });
    EXPECT_TRUE(wait_until([this] { return backend.wx_desktop().top_dialog() == nullptr; }));
    return colour;
  }

  // A label's colour set by the program wins over the skin's text colour.
  void written_colour_stays() {
    window().control(gbk("标签3")).set_text_colour(0x0000FF);  // red, as 0x00BBGGRR
    EXPECT_TRUE(wait_until(
        [this] { return widget("标签3")->GetForegroundColour() == wxColour(255, 0, 0); }));
  }
};

TEST_F(SkinGui, UnskinnedTheWindowKeepsTheDesktopLook) {
  const std::uint32_t colour = background_with(Look::Unskinned);
  EXPECT_NE(colour, 0xF4F1EAu);
  EXPECT_NE(colour, 0x1F2328u);
  EXPECT_NE(colour, 0xDEADBEEFu);
  EXPECT_TRUE(app->appearance.style->empty());
}

TEST_F(SkinGui, TheDefaultSkinPaintsTheWindowBackground) {
  EXPECT_EQ(background_with(Look::Default), 0xF4F1EAu);
  EXPECT_FALSE(skin->prefer_dark_skin);
}

TEST_F(SkinGui, ADesktopPreferringDarkGetsTheDarkSkin) {
  EXPECT_EQ(background_with(Look::Dark), 0x1F2328u);
  EXPECT_TRUE(skin->prefer_dark_skin);
}

// The skin is attached once, for the main window; a message box and a results window opened
// afterwards are drawn with it too.
TEST_F(SkinGui, WindowsOpenedLaterTakeTheSkin) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  start(Endpoints{.maker_url = "http://127.0.0.1:9",
                  .blog_url = "http://127.0.0.1:9",
                  .notice_post = "test",
                  .search_url = "http://127.0.0.1:9"});
  run([this] {
    std::thread box([this] { app->desktop().message_box(gbk("测试"), 64, gbk("提示")); });
    EXPECT_EQ(message_box_background(), 0x1F2328u) << "message box";
    box.join();

    std::thread results(
        [this] { app->desktop().show_modal(make_results_window(*app, CatalogHits{})); });
    EXPECT_EQ(dialog_background([&](wxDialog* dialog) {
                auto* list = find_child<VirtualListView>(dialog);
                ASSERT_TRUE(list);
                // Below the header, in the empty rows: the skin's control background.
                const wxPoint spot =
                    list->GetScreenPosition() + wxPoint(20, list->GetSize().y - 10);
                EXPECT_EQ(pixel_at(spot), 0x2A2F36u);
              }),
              0x1F2328u)
        << "results window";
    results.join();
  });
}

}  // namespace
}  // namespace vexlune::wx::testing
