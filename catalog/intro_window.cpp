/*
 * Builds IntroWindow from a UTF-8 template converted to GBK, so every control is looked up by its
 * gbk() name. Creation fills the title and text, then hands the poster fetch to an App worker. The
 * worker writes the picture back only through a WindowHandle, which drops it once the window is
 * gone.
 */
#include "catalog/intro_window.h"

#include "app/app.h"
#include "app/ui/gbk_layout.h"
#include "catalog/catalog.h"
#include "image/default_poster.h"
#include "image/jpeg_decode.h"
#include "net/fetch.h"
#include "text/codepage.h"
#include "text/text.h"

namespace vexlune {

using ui::ControlKind;

// Stretches the picture over the whole box, ignoring its proportions.
constexpr int DISPLAY_STRETCH = 1;

ui::WindowLayout intro_window_layout(const std::string& maker_url) {
  std::vector<ui::ControlLayout> c;
  c.push_back({.kind = ControlKind::GroupBox, .name = "分组框1", .place = {8, 0, 140, 160}});
  c.push_back({.kind = ControlKind::PictureBox,
               .name = "图片框1",
               .place = {6, 10, 128, 144},
               .parent = "分组框1"});
  c.push_back({.kind = ControlKind::GroupBox, .name = "分组框2", .place = {152, 0, 336, 160}});
  c.push_back({.kind = ControlKind::EditBox,
               .name = "编辑框1",
               .place = {8, 10, 320, 142},
               .parent = "分组框2"});
  c.push_back(
      {.kind = ControlKind::StatusBar,
       .name = "状态条1",
       .columns = {{"Vexlune资源器：", 85}, {"v3.0", 30}, {"官方网站：", 70}, {maker_url, 500}}});
  return {.name = "IntroWindow",
          .title = "影片介绍",
          .place = {50, 50, 495, 212},
          .controls = std::move(c)};
}

std::shared_ptr<ui::Window> make_intro_window(App& app, MovieIntro movie) {
  auto window = std::make_shared<ui::Window>(
      ui::gbk_window_layout(intro_window_layout(app.endpoints().maker_url)));
  // The default poster shows until load_poster sets the fetched one.
  window->picture_box(gbk("图片框1")).set_picture(default_poster());
  std::weak_ptr<ui::Window> weak = window;  // a strong handle here would keep it alive forever
  // The movie is moved into the handler, so each Created event shows that same copy; the weak lock
  // skips it once the window is destroyed.
  window->on("", ui::Event::Created, [&app, weak, movie = std::move(movie)] {
    if (auto self = weak.lock()) show_intro(app, self, movie);
  });
  return window;
}

void show_intro(App& app, const std::shared_ptr<ui::Window>& window, const MovieIntro& movie) {
  window->set_title(concat(movie.selected_name, gbk("  - 影片介绍 ")));
  window->control(gbk("编辑框1")).set_text(movie.selected_intro);
  window->picture_box(gbk("图片框1")).set_display_mode(DISPLAY_STRETCH);
  // The handle and a copy of the URL travel to the worker, so nothing borrowed from `movie` or the
  // caller is read after this returns.
  app.start_thread([handle = ui::WindowHandle(window), url = movie.selected_poster_url](App&) {
    load_poster(handle, url);
  });
}

void load_poster(const ui::WindowHandle& window, const std::string& poster_url) {
  // Fetch and decode both finish on the worker before run_if_open, which only sets the result.
  ImagePtr poster = decode_jpeg(fetch_url(poster_url));
  window.run_if_open([&](ui::Window& target) {
    target.picture_box(gbk("图片框1")).set_picture(std::move(poster));
  });
}

void open_intro_window(App& app, MovieIntro movie) {
  app.desktop().show_modal(make_intro_window(app, std::move(movie)));
}

}  // namespace vexlune
