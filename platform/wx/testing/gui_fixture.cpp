/*
 * Runs every GUI test inside one process-wide X server and wx application, started once by a gtest
 * environment. A test whose fixture finds no ready session is skipped. A test calls start to build
 * the App, then run, which executes its script on a separate thread while the test thread runs the
 * event loop. The script-side helpers reach widgets only through on_ui and move the pointer with
 * xdotool.
 */
#include "platform/wx/testing/gui_fixture.h"

#include <clocale>
#include <cstdlib>
#include <thread>

#include <wx/notebook.h>

#include "net/init.h"
#include "platform/wx/display_text.h"
#include "platform/wx/list_view.h"
#include "platform/wx/testing/xvfb.h"
#include "platform/wx/x11/x_client.h"
#include "text/codepage.h"

namespace vexlune::wx::testing {
namespace {

// One X server and one wx application serve every test of the process.
class Session : public ::testing::Environment {
 public:
  // If Xvfb gave no display, wx is never started and ready_ stays false, so every GuiTest skips.
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    init_http_client();
    xvfb_ = std::make_unique<Xvfb>();
    if (xvfb_->display().empty()) return;
    use_display(xvfb_->display());
    // Static storage keeps the argument array alive for the rest of the process once start_wx has
    // it.
    static char name[] = "vexlune-gui-test";
    static char* argv[] = {name, nullptr};
    ready_ = start_wx(1, argv);
  }
  static bool ready() { return ready_; }

 private:
  std::unique_ptr<Xvfb> xvfb_;
  static inline bool ready_ = false;
};

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new Session);

}  // namespace

wxString utf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

void GuiTest::SetUp() {
  if (!Session::ready()) GTEST_SKIP() << "no X server (Xvfb) could be started";
}

void GuiTest::TearDown() {
  // Workers of a test may still be finishing; they hold the App and write only models.
  if (app) app->wait_for_workers(10000);
}

void GuiTest::start(const Endpoints& endpoints, const FeatureInstaller& install) {
  app = start_app(backend, endpoints, [this, &install](App& starting) {
    skin = install_skin(starting);
    if (install) install(starting);
  });
  ASSERT_TRUE(app);
}

// The driver closes the main window after the script so that the event loop ends and join cannot
// wait forever. The exit routine runs only after the driver has been joined.
void GuiTest::run(const std::function<void()>& script) {
  std::thread driver([this, script] {
    script();
    close_main_window();
  });
  backend.run_event_loop(*app);
  driver.join();
  wxTheApp->ProcessPendingEvents();  // the driver's last posts, while this test still exists
  app->run_exit_routine();
}

// The condition is checked every 20 ms. Each check is a separate UI-thread job, so it sees the
// widgets' state between events.
bool GuiTest::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (on_ui(condition)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void GuiTest::close_main_window() {
  // Closing twice is harmless: a closed window's close handler has nothing left to do.
  wxTheApp->CallAfter([this] {
    if (wxFrame* frame = backend.main_frame()) frame->Close();
  });
}

void GuiTest::xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

void GuiTest::click_at(wxPoint screen, int button) {
  xdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " click " +
          std::to_string(button));
}

bool GuiTest::wait_for_popup_menu() {
  const char* display = std::getenv("DISPLAY");
  x11::XClient x(display ? display : "");
  return x.wait_for_popup_menu(std::chrono::seconds(20)) != 0;
}

// Probes the header strip at y=10 in 4-pixel steps and returns a point 8 pixels past the first
// column that hits `page`. With no hit, the test fails and the tab control's origin comes back.
wxPoint GuiTest::tab_header(int page) {
  return on_ui([this, page] {
    auto* tabs = dynamic_cast<wxNotebook*>(widget("选择夹1"));
    // GTK gives a tab control no window of its own: its screen place is its parent's plus its
    // position there.
    const wxPoint origin = tabs->GetParent()->GetScreenPosition() + tabs->GetPosition();
    for (int x = 0; x < tabs->GetSize().x; x += 4) {
      if (tabs->HitTest(wxPoint(x, 10)) == page) return origin + wxPoint(x + 8, 10);
    }
    ADD_FAILURE() << "no header for page " << page;
    return origin;
  });
}

wxPoint GuiTest::centre_of(std::string_view utf8_name) {
  return on_ui([this, utf8_name] {
    wxWindow* w = widget(utf8_name);
    return w->GetScreenPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2);
  });
}

wxPoint GuiTest::row_of(std::string_view utf8_name, int row) {
  return on_ui([this, utf8_name, row] {
    const wxRect rect = dynamic_cast<VirtualListView*>(widget(utf8_name))->row_rect(row);
    // The point is 20 pixels in from the row's left edge and halfway down the row.
    return rect.GetPosition() + wxPoint(20, rect.height / 2);
  });
}

wxWindow* GuiTest::widget(std::string_view utf8_name) const {
  WindowView* view = backend.main_view();
  // Names arrive in UTF-8 and are converted to GBK for the lookup; the result is nullptr before
  // the main view exists.
  return view ? view->widget(gbk(utf8_name)) : nullptr;
}

}  // namespace vexlune::wx::testing
