// The share-link search page drawn by the wx backend: typed and run as a person does it.

#include <string>

#include <wx/stattext.h>

#include "app/main_window_layout.h"
#include "platform/wx/list_view.h"
#include "platform/wx/testing/gui_fixture.h"
#include "search/install.h"
#include "testing/loopback_server.h"
#include "wire/test_search_pages.h"

namespace vexlune::wx::testing {
namespace {

using vexlune::testing::LoopbackServer;
using vexlune::testing::Request;
using vexlune::testing::Response;

class SearchGui : public GuiTest {};

TEST_F(SearchGui, ASearchTypedAndRunFillsTheListWithTheCountInLightBlue) {
  LoopbackServer engine([](const Request& request) {
    // The first entry number of a page is read from the digits after the last '=' in the request
    // target.
    const int first = std::stoi(request.target.substr(request.target.rfind('=') + 1));
    // Every page reports the same count text, and the last argument is true only for pages whose
    // first number is past 1.
    return Response{.body = testing_search::result_page(
                        "约 20 条结果",
                        testing_search::numbered_entries(first, 10, "pan.baidu.com"), true,
                        first > 1)};
  });
  // Only the search endpoint reaches the loopback server; the other endpoints point at local port
  // 9.
  start(Endpoints{.maker_url = "http://127.0.0.1:9",
                  .blog_url = "http://127.0.0.1:9",
                  .notice_post = "test",
                  .search_url = engine.url()},
        install_search);
  run([this] {
    click_at(tab_header(PAGE_SEARCH));
    ASSERT_TRUE(wait_until([this] { return widget("编辑框3")->IsShownOnScreen(); }));
    click_at(centre_of("编辑框3"));
    // xdotool sends real key events to the field clicked just before.
    xdotool("type --delay 20 movie");
    click_at(centre_of("按钮1"));
    // Twenty rows means both ten-entry pages have reached the view.
    ASSERT_TRUE(wait_until([this] {
      return dynamic_cast<VirtualListView*>(widget("超级列表框3"))->shown_rows() == 20;
    }));
    // The cells are read through on_ui, so the view is touched on the UI thread.
    on_ui([this] {
      auto* list = dynamic_cast<VirtualListView*>(widget("超级列表框3"));
      EXPECT_EQ(list->shown_cell(10, 0), "11");  // numbering goes on across the two pages
      EXPECT_EQ(list->shown_cell(0, 1), "file 0");
      EXPECT_EQ(list->shown_cell(0, 2), "http://pan.baidu.com/s/0");
    });
    // 0xFF8080 as 0x00BBGGRR: red 128, green 128, blue 255.
    auto* label = on_ui([this] { return dynamic_cast<wxStaticText*>(widget("标签3")); });
    // The label text is polled because twenty rows showing does not prove the label has been set
    // yet.
    EXPECT_TRUE(
        wait_until([&] { return label->GetLabelText() == wxString::FromUTF8("约 20 条结果"); }));
    EXPECT_EQ(on_ui([&] { return label->GetForegroundColour().GetRGB(); }),
              wxColour(0x80, 0x80, 0xFF).GetRGB());
  });
}

}  // namespace
}  // namespace vexlune::wx::testing
