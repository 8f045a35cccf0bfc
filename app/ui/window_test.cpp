/*
 * Tests Window event routing, menu popups through a stub Desktop, and the rule that a WindowHandle
 * runs late work only while its window is open. Each test builds a fresh Window from the
 * two-control layout() table.
 */
#include "app/ui/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ui/desktop.h"

namespace vexlune::ui {
namespace {

// One button "b" and one menu "m" with two items, index 0 and 1.
WindowLayout layout() {
  return {.name = "W",
          .controls = {{.kind = ControlKind::Button, .name = "b"},
                       {.kind = ControlKind::Menu, .name = "m", .items = {"x", "y"}}}};
}

// Answers every popup with one fixed item.
class FixedMenuDesktop : public Desktop {
 public:
  // Every popup_menu call returns the item given here; the other Desktop calls do nothing, and
  // message_box always answers OK.
  explicit FixedMenuDesktop(int item) : item_(item) {}
  int message_box(std::string_view, int, std::string_view) override { return ANSWER_OK; }
  void show_modal(const std::shared_ptr<Window>&) override {}
  int popup_menu(Window&, std::string_view) override { return item_; }
  void set_clipboard(std::string_view) override {}
  void open_url(std::string_view) override {}

 private:
  int item_;
};

TEST(Window, EventsReachOnlyTheirHandlerAndUnboundEventsDoNothing) {
  Window window(layout());
  std::vector<std::string> seen;
  window.on("b", Event::Click, [&] { seen.push_back("click"); });
  window.on("", Event::Created, [&] {
    seen.push_back("created");
    // The nested raise runs inside the Created handler, so "click" is recorded right after
    // "created".
    window.raise("b", Event::Click);  // a handler may raise further events
  });
  // "b" has no ItemRightClick handler and "nothing" is not a control; neither raise records
  // anything.
  window.raise("b", Event::ItemRightClick);
  window.raise("nothing", Event::Click);
  window.raise("", Event::Created);
  EXPECT_EQ(seen, (std::vector<std::string>{"created", "click"}));
  window.on("b", Event::Click, [&] { seen.push_back("replaced"); });
  window.raise("b", Event::Click);
  EXPECT_EQ(seen.back(), "replaced");
}

TEST(Window, PopUpMenuRaisesTheChosenItemOnly) {
  Window window(layout());
  std::vector<int> chosen;
  window.on_menu_item("m", 0, [&] { chosen.push_back(0); });
  window.on_menu_item("m", 1, [&] { chosen.push_back(1); });
  // -1 is dropped by pop_up_menu before choose_menu_item is reached, and item 7 has no handler, so
  // only 1 and then 0 are recorded.
  for (int item : {1, -1, 0, 7}) {
    FixedMenuDesktop desktop(item);
    pop_up_menu(desktop, window, "m");
  }
  EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
}

TEST(WindowHandle, ALateResultRunsOnlyWhileItsWindowIsOpenWhichItKeepsAliveMeanwhile) {
  struct Case {
    const char* what;
    void (*meanwhile)(std::shared_ptr<Window>& window);  // between the request and its result
    bool runs;
  } cases[] = {
      {"open", [](std::shared_ptr<Window>&) {}, true},
      {"closed", [](std::shared_ptr<Window>& window) { window->mark_closed(); }, false},
      {"destroyed", [](std::shared_ptr<Window>& window) { window.reset(); }, false},
  };
  for (const Case& c : cases) {
    // A new window for each case, so marking it closed or destroying it does not leak into the
    // next case.
    auto window = std::make_shared<Window>(layout());
    const WindowHandle handle(window);
    c.meanwhile(window);
    bool ran = false;
    const bool returned = handle.run_if_open([&](Window& target) {
      // In the open case this drops the test's last reference, but run_if_open holds its own
      // locked shared_ptr, so target stays alive until the lambda returns.
      window.reset();  // the owner lets go while the result is being written
      target.set_title("result");
      ran = target.title() == "result";
    });
    EXPECT_EQ(returned, c.runs) << c.what;
    EXPECT_EQ(ran, c.runs) << c.what;
  }
}

}  // namespace
}  // namespace vexlune::ui
