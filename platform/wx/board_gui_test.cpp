// Page "百度云群共享" drawn by the wx backend against the real maker's server.

#include <memory>
#include <string>

#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include "app/main_window_layout.h"
#include "board/install.h"
#include "net/web_request.h"
#include "platform/wx/list_view.h"
#include "platform/wx/testing/gui_fixture.h"
#include "testing/server_process.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune::wx::testing {
namespace {

using server::testing::ServerProcess;
using server::testing::TempDir;

class BoardGui : public GuiTest {
 protected:
  // Groups 群1 … 群count, published as the program publishes; the server numbers from 2.
  void publish_groups(int count) {
    // Every request for every group goes to this one address on the server process.
    const std::string url = server_->url() + std::string(BOARD_PATH);
    for (int k = 1; k <= count; ++k) {
      // The nickname request writes into jar and the publish request is handed the same jar. A
      // fresh jar per group keeps each group's two requests apart from the others.
      std::string jar;
      const std::string name = gbk("群" + std::to_string(k));
      // A failed ASSERT here returns only from publish_groups, not from the test that called it.
      ASSERT_TRUE(
          nickname_accepted(web_request_text(url, 1, set_nickname_body(name), nullptr, &jar)));
      // The page address is the prefix followed by k, so group 15's address ends in "15", which
      // the test later reads back from column 3.
      ASSERT_TRUE(publish_succeeded(web_request_text(
          url, 1,
          publish_body(name, std::string(BAIDU_GROUP_PAGE_PREFIX) + std::to_string(k),
                       gbk("群的介绍文字")),
          &jar)));
    }
  }
  VirtualListView* board_list() const {
    // Null if the widget is not a VirtualListView.
    return dynamic_cast<VirtualListView*>(widget("群共享列表框"));
  }
  // Script side: the list shows `rows` rows, the first of them group `first`.
  bool shows(int rows, int first) {
    // Polls until both hold at once. A page change replaces the row count and the first row's
    // column 2 together, so checking only one could pass on the old page.
    return wait_until([this, rows, first] {
      return board_list()->shown_rows() == rows &&
             board_list()->shown_cell(0, 2) == wxString::FromUTF8("群" + std::to_string(first));
    });
  }
  bool enabled(const char* button) {
    return wait_until([this, button] { return widget(button)->IsEnabled(); });
  }
  // Null while no dialog is shown, or while the top dialog is not a message box.
  GtkWidget* native_box() {
    auto* box = dynamic_cast<wxMessageDialog*>(backend.wx_desktop().top_dialog());
    return box ? box->GetHandle() : nullptr;
  }

  // Declared before server_, so it is destroyed after it: the server never outlives the directory
  // it serves.
  TempDir site_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(BoardGui, PagesFillTheRealListAndAPublishSaysItSucceeded) {
  // The site must exist on disk before the server process starts on it.
  server::testing::write_small_site(site_.str());
  server_ = std::make_unique<ServerProcess>(site_.str());
  publish_groups(15);  // newest id 16: pages 6 (ids 7-16), 1 (2-11) and 11 (12-16)
  start(Endpoints{.maker_url = server_->url(),
                  .blog_url = server_->url(),
                  .notice_post = "test",
                  .search_url = server_->url()},
        install_board);
  run([this] {
    click_at(tab_header(PAGE_BOARD));
    // The first page is ids 7-16, which are groups 6 to 15 with the newest first: ten rows, headed
    // by 群15.
    ASSERT_TRUE(shows(10, 15));
    on_ui([this] {
      // Column 0 numbers the rows of the page from 1, whatever their ids.
      EXPECT_EQ(board_list()->shown_cell(0, 0), "1");
      EXPECT_EQ(board_list()->shown_cell(9, 0), "10");
      EXPECT_EQ(board_list()->shown_cell(0, 3), std::string(BAIDU_GROUP_PAGE_PREFIX) + "15");
    });
    ASSERT_TRUE(enabled("下一页按钮"));
    click_at(centre_of("下一页按钮"));
    // Next goes to ids 2-11, which are groups 1 to 10: ten rows, headed by 群10.
    ASSERT_TRUE(shows(10, 10));
    ASSERT_TRUE(enabled("上一页按钮"));
    click_at(centre_of("上一页按钮"));
    // Previous goes to ids 12-16: five rows, headed by 群15. There is no page before it, so the
    // button turns off.
    ASSERT_TRUE(shows(5, 15));
    EXPECT_FALSE(on_ui([this] { return widget("上一页按钮")->IsEnabled(); }));

    // The form as a user leaves it, then a real click on "发布群".
    on_ui([this] {
      window().control(gbk("群分享名称编辑框")).set_text(gbk("新的电影群"));
      window()
          .control(gbk("群分享地址编辑框"))
          .set_text(std::string(BAIDU_GROUP_PAGE_PREFIX) + "new");
      window().control(gbk("群分享介绍编辑框")).set_text(gbk("每天更新高清电影"));
    });
    click_at(centre_of("Vexlune群分享按钮"));
    ASSERT_TRUE(wait_until([this] { return native_box() != nullptr; }));
    on_ui([this] {
      GtkWidget* box = native_box();
      EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "成功");
      gchar* text = nullptr;
      g_object_get(box, "text", &text, nullptr);
      EXPECT_STREQ(text, "发布成功，刷新一下软件就可以显示了！");
      g_free(text);
      // Answering the native box ends its loop, so the click's work can go on.
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    });
    EXPECT_TRUE(app->wait_for_workers(10000));
    // The publish button is on again once the publish has finished.
    EXPECT_TRUE(on_ui([this] { return widget("Vexlune群分享按钮")->IsEnabled(); }));
  });
}

}  // namespace
}  // namespace vexlune::wx::testing
