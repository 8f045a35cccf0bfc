// The wx backend drawing the real main window under a private Xvfb.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <wx/hyperlink.h>

#include <gtk/gtk.h>

#include "app/main_window_layout.h"
#include "app/ui/gbk_layout.h"
#include "platform/wx/list_view.h"
#include "platform/wx/picture_view.h"
#include "platform/wx/testing/gui_fixture.h"
#include "platform/wx/x11/x_client.h"
#include "testing/loopback_server.h"

namespace vexlune::wx::testing {
namespace {

using namespace std::chrono_literals;
using vexlune::testing::LoopbackServer;
using vexlune::testing::Request;
using vexlune::testing::Response;

// A notice page announcing the current version (no prompt), a status text and two slots.
const char* const NOTICE_PAGE =
    "<html><body><P>版本号=3</P><P>更新内容=无</P><P>状态条=测试状态</P>"
    "<P>官方网站=http://127.0.0.1/</P>"
    "<P>广告位1=<span style=\"font-size:12px;\">http://127.0.0.1/ad1</span></P>"
    "<P>广告位文字1=<span style=\"font-size:12px;\">一号广告</span></P>"
    "<P>广告位文字12=<span style=\"font-size:12px;\">十二号</span></P></body></html>";

// Every test starts the real main window with a loopback notice server, which answers any request
// with NOTICE_PAGE.
class MainWindowGui : public GuiTest {
 protected:
  // UI side: the native message box shown now, and the label of its button for `response`.
  GtkWidget* native_box() {
    auto* box = dynamic_cast<wxMessageDialog*>(backend.wx_desktop().top_dialog());
    return box ? box->GetHandle() : nullptr;
  }
  // Gives "" when the box has no button for the response, so EXPECT_STREQ compares against a
  // string rather than null.
  static const char* button_label(GtkWidget* box, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
    return button ? gtk_button_get_label(GTK_BUTTON(button)) : "";
  }

  void start_with_notice() {
    // Only the blog URL reaches a server. The maker and search URLs point at port 9, which neither
    // loopback server serves.
    Endpoints endpoints{.maker_url = "http://127.0.0.1:9",
                        .blog_url = notice_.url(),
                        .notice_post = "test",
                        .search_url = "http://127.0.0.1:9"};
    start(endpoints);
  }

  // The place of a widget in the main window's client area, read from the screen.
  wxRect client_rect(wxWindow* w) {
    // The client area is taken to be the frame's last child. Subtracting its screen position
    // leaves out the frame's decorations and any menu bar.
    wxWindow* client = backend.main_frame()->GetChildren().front();
    for (wxWindow* child : backend.main_frame()->GetChildren()) {
      client = child;
    }
    return {w->GetScreenPosition() - client->GetScreenPosition(), w->GetSize()};
  }

  LoopbackServer notice_{[](const Request&) { return Response{.body = NOTICE_PAGE}; }};
};

TEST_F(MainWindowGui, OpensTitledAtItsSizeWithFivePagesInOrderOnTheRequestPage) {
  start_with_notice();
  run([this] {
    on_ui([this] {
      wxFrame* frame = backend.main_frame();
      EXPECT_EQ(frame->GetTitle(), utf8("Vexlune资源器[最新最全的电影资源] v 3.0"));
      EXPECT_EQ(frame->GetSize(), wxSize(929, 501));
      EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
      EXPECT_FALSE(frame->GetMenuBar());  // the creation handler hid all three menus
      auto* tabs = dynamic_cast<wxNotebook*>(widget("选择夹1"));
      ASSERT_TRUE(tabs);
      const char* pages[] = {"百度云", "360云盘", "网盘搜索", "百度云群共享", "求片通道"};
      ASSERT_EQ(tabs->GetPageCount(), 5u);
      for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->GetPageText(i), utf8(pages[i])) << i;
      // Index 4 is 求片通道, so the window opens on the last page.
      EXPECT_EQ(tabs->GetSelection(), 4);
    });
  });
}

TEST_F(MainWindowGui, NoticePageFillsTheStatusBarAndTheLinks) {
  start_with_notice();
  run([this] {
    // The status bar is a row of native labels, one per part, at the parts' widths.
    auto part = [this](int i) { return widget("状态条1")->GetChildren()[i]; };
    // The notice page is fetched after start-up, so the last part is polled until it shows the 状态条
    // text from NOTICE_PAGE.
    EXPECT_TRUE(wait_until([&] { return part(5)->GetLabel() == utf8("测试状态"); }));
    on_ui([&] {
      // Each width is checked as the gap between a part and the next one: for example, part 1's x
      // minus part 0's x must be 85. The sixth part has no neighbour to its right, so its width is
      // not checked.
      const int widths[] = {85, 30, 70, 130, 50, 330};
      ASSERT_EQ(widget("状态条1")->GetChildren().size(), 6u);
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(part(i + 1)->GetPosition().x - part(i)->GetPosition().x, widths[i]) << i;
      EXPECT_EQ(part(0)->GetLabel(), utf8("Vexlune资源器："));
      auto* first = dynamic_cast<wxHyperlinkCtrl*>(widget("全区广告位1号"));
      auto* second = dynamic_cast<wxHyperlinkCtrl*>(widget("全区广告位2号"));
      auto* last = dynamic_cast<wxHyperlinkCtrl*>(widget("全区广告位12号"));
      ASSERT_TRUE(first && second && last);
      EXPECT_EQ(first->GetLabel(), utf8("一号广告"));
      // The URL comes out of the span markup in 广告位1.
      EXPECT_EQ(first->GetURL(), "http://127.0.0.1/ad1");
      EXPECT_EQ(second->GetLabel(), "");  // every slot is written, empty ones too
      EXPECT_EQ(last->GetLabel(), utf8("十二号"));
    });
  });
}

TEST_F(MainWindowGui, ControlsSitWhereTheLayoutTablesPutThem) {
  start_with_notice();
  struct Case {
    const char* name;
    int page;      // shown first; -1 for controls beside the tabs
    wxRect place;  // in the client area: tab control at 0,8, group box 分组框2 at 696,16
  };
  // A page of -1 marks a control outside the tabs, checked without switching pages.
  const Case cases[] = {
      {"选择夹1", -1, {0, 8, 688, 432}},         {"分组框2", -1, {696, 16, 216, 424}},
      {"全区广告位1号", -1, {712, 40, 184, 24}}, {"全区广告位12号", -1, {712, 392, 184, 24}},
      {"编辑框1", 0, {8, 40, 544, 24}},          {"按钮3", 0, {568, 36, 104, 31}},
      {"超级列表框1", 0, {8, 72, 672, 320}},     {"标签8", 0, {40, 400, 608, 24}},
      {"编辑框3", 2, {104, 40, 176, 24}},        {"单选框2", 2, {360, 40, 64, 24}},
      {"按钮6", 2, {472, 403, 72, 25}},          {"编辑框5", 2, {552, 406, 48, 20}},
      {"上一页按钮", 3, {536, 304, 136, 24}},    {"分组框1", 4, {8, 32, 672, 384}},
  };
  run([&] {
    for (const Case& c : cases) {
      if (c.page >= 0) {
        // The page is switched through the model. The widget is then polled until it is on screen,
        // because a control on a hidden page is not.
        on_ui([&] { window().control(gbk("选择夹1")).set_current_page(c.page); });
        ASSERT_TRUE(wait_until([&] { return widget(c.name)->IsShownOnScreen(); })) << c.name;
      }
      // on_ui hands the rectangle back from the UI thread, where it was read.
      EXPECT_EQ(on_ui([&] { return client_rect(widget(c.name)); }), c.place) << c.name;
    }
    on_ui([this] {
      // "14-pixel" bold SimSun is a Windows font height: 10.5 pt.
      const wxFont font = widget("标签8")->GetFont();
      EXPECT_DOUBLE_EQ(font.GetFractionalPointSize(), 10.5);
      EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
      // The zero-width columns stay out of sight; their data stays in the model.
      auto* list = dynamic_cast<VirtualListView*>(widget("超级列表框1"));
      // Only four columns exist in the widget. The model keeps more per row (cell 4 is read in
      // another test), so the zero-width ones are left out.
      const int widths[] = {180, 200, 160, 100};
      ASSERT_EQ(list->GetColumnCount(), 4u);
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetColumn(i)->GetWidth(), widths[i]) << i;
      EXPECT_GE(list->GetColumn(3)->GetWidth(), widths[3]);  // the last one fills the row
    });
  });
}

TEST_F(MainWindowGui, AWorkersWritesShowInTheWidgets) {
  start_with_notice();
  // Five thousand rows, each appended from a worker with its own call.
  static constexpr int ROWS = 5000;
  std::atomic<int> ticks_seen{0};
  run([&] {
    on_ui([this] { window().control(gbk("选择夹1")).set_current_page(PAGE_BAIDU); });
    // start_thread runs the job on a worker thread, not the UI thread.
    app->start_thread([&](App& a) {
      ui::Window& w = a.main_window();
      std::vector<ui::ListView::Row> rows;
      for (int i = 0; i < ROWS; ++i) {
        rows.push_back({gbk("电影") + std::to_string(i), "http://pan/" + std::to_string(i),
                        gbk("动作"), gbk("高清"), "http://poster/" + std::to_string(i),
                        gbk("介绍")});
      }
      for (auto& row : rows)  // one by one, as a loader appends them
        w.list(gbk("超级列表框1")).append_row(std::move(row));
      // The worker both resets the load count and starts the timer, with period 1. The tick
      // handler then runs on the UI thread.
      a.load_timer().restart_count();
      w.control(gbk("时钟1")).set_timer_period(1);
    });
    EXPECT_TRUE(wait_until([this] {
      return dynamic_cast<VirtualListView*>(widget("超级列表框1"))->shown_rows() == ROWS;
    }));
    // The timer, started by the worker, ticks on the UI thread and the tick handler writes the
    // running count to the label of the page in view.
    EXPECT_TRUE(wait_until([this] {
      return dynamic_cast<wxStaticText*>(widget("标签8"))
          ->GetLabel()
          .StartsWith(utf8("正在加载电影资源  耗时  [ "));
    }));
    // The tick count is stored here and checked after run() returns.
    ticks_seen = app->load_timer().elapsed_ticks();
    EXPECT_TRUE(on_ui([this] { return backend.main_view()->timer(gbk("时钟1"))->IsRunning(); }));
    // A second worker stops the timer with period 0 and then writes the final label.
    app->start_thread([](App& a) {
      ui::Window& w = a.main_window();
      w.control(gbk("时钟1")).set_timer_period(0);
      w.control(gbk("标签8")).set_text(gbk("加载完成  共耗时：[ 7 ] 毫秒"));
    });
    EXPECT_TRUE(wait_until([this] {
      return dynamic_cast<wxStaticText*>(widget("标签8"))->GetLabel() ==
             utf8("加载完成  共耗时：[ 7 ] 毫秒");
    }));
    on_ui([this] {
      EXPECT_FALSE(backend.main_view()->timer(gbk("时钟1"))->IsRunning());
      auto* list = dynamic_cast<VirtualListView*>(widget("超级列表框1"));
      // The last row is ROWS - 1 = 4999.
      EXPECT_EQ(list->shown_cell(ROWS - 1, 0), utf8("电影4999"));
      // Entry 3 of each row, 高清, is the fourth visible column.
      EXPECT_EQ(list->shown_cell(7, 3), utf8("高清"));
      // The two zero-width columns are not shown; the model keeps what cell reads return.
      EXPECT_EQ(window().list(gbk("超级列表框1")).cell(7, 4), "http://poster/7");
    });
  });
  EXPECT_GT(ticks_seen.load(), 0);
}

TEST_F(MainWindowGui, MessageBoxesFromAWorkerHaveChineseButtonsAndBlockOnlyTheWorker) {
  start_with_notice();
  std::atomic<int> yes_no{-1}, ok{-1};
  run([&] {
    app->start_thread([&](App& a) {
      // Both boxes come from one worker: the second is shown only after the first is answered.
      yes_no = a.desktop().message_box(gbk("有新版本\r\n\r\n      官方网站：W"), ui::MB_YES_NO,
                                       gbk("更新提示"));
      ok = a.desktop().message_box(gbk("您还有资源没有加载完成"), ui::MB_OK_INFORMATION,
                                   gbk("提示"));
    });
    // The native box: its title, text and Chinese buttons, as the toolkit holds them.
    ASSERT_TRUE(wait_until([this] { return native_box() != nullptr; }));
    on_ui([this] {
      GtkWidget* box = native_box();
      EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "更新提示");
      gchar* text = nullptr;
      g_object_get(box, "text", &text, nullptr);
      // The box shows the \r\n line breaks as \n.
      EXPECT_STREQ(text, "有新版本\n\n      官方网站：W");
      g_free(text);
      EXPECT_STREQ(button_label(box, GTK_RESPONSE_YES), "是");
      EXPECT_STREQ(button_label(box, GTK_RESPONSE_NO), "否");
    });
    // The UI thread keeps working while the worker waits for its answer.
    on_ui([this] { window().control(gbk("标签8")).set_text("x"); });
    EXPECT_TRUE(wait_until(
        [this] { return dynamic_cast<wxStaticText*>(widget("标签8"))->GetLabel() == "x"; }));
    // Answering YES releases the worker, which then shows the second box. Its title 提示 tells when
    // it is up.
    on_ui([this] { gtk_dialog_response(GTK_DIALOG(native_box()), GTK_RESPONSE_YES); });
    ASSERT_TRUE(wait_until([this] {
      GtkWidget* box = native_box();
      return box && std::string(gtk_window_get_title(GTK_WINDOW(box))) == "提示";
    }));
    on_ui([this] {
      EXPECT_STREQ(button_label(native_box(), GTK_RESPONSE_OK), "确定");
      gtk_dialog_response(GTK_DIALOG(native_box()), GTK_RESPONSE_OK);
    });
    EXPECT_TRUE(app->wait_for_workers(10000));
  });
  // Each answer matches the button that was pressed.
  EXPECT_EQ(yes_no.load(), ui::ANSWER_YES);
  EXPECT_EQ(ok.load(), ui::ANSWER_OK);
}

TEST_F(MainWindowGui, ClosingTheWindowReleasesWorkersBlockedOnTheDesktop) {
  start_with_notice();
  std::atomic<int> answer{-1}, later{-1};
  std::atomic<bool> keep_writing{true};
  run([&] {
    app->start_thread([&](App& a) {
      // This box is still open when run closes the window. Stopping the desktop ends it with no
      // choice, so it returns the closed answer for MB_YES_NO.
      answer = a.desktop().message_box(gbk("等待"), ui::MB_YES_NO, gbk("提示"));
      later = a.desktop().message_box(gbk("晚了"), ui::MB_OK_INFORMATION, gbk("提示"));
    });
    // Appends until keep_writing is cleared; nothing else ends this worker.
    app->start_thread([&](App& a) {
      // A loader still appending rows after the window has gone.
      while (keep_writing)
        a.main_window().list(gbk("超级列表框2")).append_row({"row"});
    });
    ASSERT_TRUE(wait_until([this] { return backend.wx_desktop().top_dialog() != nullptr; }));
  });  // run closes the main window here, with the box still open
  // The closed answer for a yes/no box is NO.
  EXPECT_EQ(answer.load(), ui::ANSWER_NO);
  EXPECT_EQ(later.load(), ui::ANSWER_OK);  // a stopped desktop answers at once
  // The loader goes on writing the models after the widgets have gone.
  const ui::ListView& list = app->main_window().list(gbk("超级列表框2"));
  const int rows_at_close = list.row_count();
  // Allows up to 20 seconds for more than 100 further rows after close. This shows the model still
  // takes writes once its widgets are gone.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (list.row_count() <= rows_at_close + 100 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_GT(list.row_count(), rows_at_close + 100);
  // Clearing the flag lets the appending worker end, so wait_for_workers can return.
  keep_writing = false;
  EXPECT_TRUE(app->wait_for_workers(10000));
  EXPECT_TRUE(app->exit_routine_ran());
}

TEST_F(MainWindowGui, UserInputWritesTheModelBeforeTheEventIsRaised) {
  start_with_notice();
  const std::string tabs = gbk("选择夹1"), list = gbk("超级列表框3");
  std::atomic<int> page_at_click{-1}, row_at_right_click{-1}, button_clicks{0};
  // Each handler reads the model from inside the event. A right value shows that the input was
  // written to the model before the event was raised.
  window().on(tabs, ui::Event::Click,
              [&] { page_at_click = window().control(tabs).current_page(); });
  window().on(list, ui::Event::ItemRightClick,
              [&] { row_at_right_click = window().list(list).selected_row(); });
  window().on(gbk("按钮1"), ui::Event::Click, [&] { ++button_clicks; });
  std::atomic<int> link_clicks{0};
  window().on(gbk("全区广告位1号"), ui::Event::Click, [&] { ++link_clicks; });
  run([&] {
    app->start_thread([&](App& a) {
      for (int i = 0; i < 20; ++i)
        a.main_window().list(list).append_row({std::to_string(i)});
    });
    click_at(tab_header(PAGE_SEARCH));
    ASSERT_TRUE(wait_until([&] { return page_at_click == PAGE_SEARCH; }));

    click_at(centre_of("编辑框3"));
    xdotool("type --delay 20 abc");
    EXPECT_TRUE(wait_until([this] { return window().control(gbk("编辑框3")).text() == "abc"; }));

    // 单选框3 and 单选框1 are in one group: checking 3 clears 1.
    click_at(centre_of("单选框3"));
    EXPECT_TRUE(wait_until([this] { return window().control(gbk("单选框3")).checked(); }));
    EXPECT_FALSE(window().control(gbk("单选框1")).checked());

    click_at(centre_of("按钮1"));
    EXPECT_TRUE(wait_until([&] { return button_clicks == 1; }));

    // The link's own text, at the left of its box: the handler decides what opens.
    click_at(
        on_ui([this] { return widget("全区广告位1号")->GetScreenPosition() + wxPoint(8, 8); }));
    EXPECT_TRUE(wait_until([&] { return link_clicks == 1; }));

    ASSERT_TRUE(wait_until([this] {
      return dynamic_cast<VirtualListView*>(widget("超级列表框3"))->shown_rows() == 20;
    }));
    // A right click (button 3) on row 3 selects it before ItemRightClick is raised.
    click_at(row_of("超级列表框3", 3), 3);
    EXPECT_TRUE(wait_until([&] { return row_at_right_click == 3; }));
  });
}

TEST_F(MainWindowGui, AModalWindowFromAWorkerShowsItsModelAndReturnsWhenClosed) {
  start_with_notice();
  // A small window with a label, a list and a picture box, built from a GBK layout.
  auto modal = std::make_shared<ui::Window>(ui::gbk_window_layout(
      {.name = "TestWindow",
       .title = "影片介绍",
       .place = {100, 100, 400, 300},
       .controls = {
           {.kind = ui::ControlKind::Label, .name = "标签1", .place = {8, 8, 200, 24}},
           {.kind = ui::ControlKind::ListView,
            .name = "列表",
            .place = {8, 40, 200, 100},
            .columns = {{"名字", 100}}},
           {.kind = ui::ControlKind::PictureBox, .name = "图片框1", .place = {220, 8, 160, 200}},
       }}));
  std::atomic<bool> created_before_shown{false}, returned{false};
  // The Created handler runs before the dialog is shown: top_dialog is still null, and its writes
  // must appear in the widgets.
  modal->on("", ui::Event::Created, [&] {
    created_before_shown = backend.wx_desktop().top_dialog() == nullptr;
    modal->control(gbk("标签1")).set_text(gbk("介绍"));
    modal->list(gbk("列表")).append_row({gbk("甲")});
  });
  run([&] {
    app->start_thread([&](App& a) {
      // show_modal blocks this worker until the dialog closes.
      a.desktop().show_modal(modal);
      returned = true;
    });
    ASSERT_TRUE(wait_until([this] { return backend.wx_desktop().top_dialog() != nullptr; }));
    // A later worker write, like a poster arriving, still reaches the open window.
    auto image = std::make_shared<Image>(Image{2, 2, std::vector<std::uint8_t>(12, 200)});
    // Written from the test thread while the dialog is open.
    modal->picture_box(gbk("图片框1")).set_picture(image);
    EXPECT_TRUE(wait_until([&] {
      WindowView* view = backend.wx_desktop().view_of(*modal);
      return dynamic_cast<PictureView*>(view->widget(gbk("图片框1")))->has_picture();
    }));
    // Where the X server shows it: wx's own idea of a window's place can differ from GTK's.
    x11::XClient x(std::getenv("DISPLAY"));
    const x11::WindowPlace place = x.place(x.wait_for_window("影片介绍", 10s));
    EXPECT_EQ(place.left, 100);
    EXPECT_EQ(place.top, 100);
    EXPECT_EQ(place.width, 400);
    EXPECT_EQ(place.height, 300);
    on_ui([&] {
      WindowView* view = backend.wx_desktop().view_of(*modal);
      EXPECT_EQ(view->top()->GetTitle(), utf8("影片介绍"));
      EXPECT_EQ(dynamic_cast<wxStaticText*>(view->widget(gbk("标签1")))->GetLabel(), utf8("介绍"));
      EXPECT_EQ(dynamic_cast<VirtualListView*>(view->widget(gbk("列表")))->shown_cell(0, 0),
                utf8("甲"));
      // Still blocked while the dialog is open.
      EXPECT_FALSE(returned);
      view->top()->Close();
    });
    EXPECT_TRUE(wait_until([&] { return returned.load(); }));
  });
  EXPECT_TRUE(created_before_shown);
  // The model is marked closed once show_modal has returned.
  EXPECT_TRUE(modal->closed());
}

TEST_F(MainWindowGui, PopupMenuAndClipboardServeAWorker) {
  start_with_notice();
  // -2 differs from -1, which popup_menu returns when nothing is chosen. This tells "no answer
  // yet" apart from "no choice".
  std::atomic<int> chosen{-2};
  run([&] {
    app->start_thread([&](App& a) {
      // set_clipboard goes through the UI thread. popup_menu then blocks the worker until an item
      // is chosen or the menu is dismissed.
      a.desktop().set_clipboard(gbk("复制的链接"));
      chosen = a.desktop().popup_menu(a.main_window(), gbk("菜单"));
    });
    EXPECT_TRUE(wait_until([] {
      wxTextDataObject data;
      if (!wxTheClipboard->Open()) return false;
      const bool got = wxTheClipboard->GetData(data);
      wxTheClipboard->Close();
      return got && data.GetText() == utf8("复制的链接");
    }));
    // The menu opens at the mouse; the keyboard walks to its second item, "打开资源".
    ASSERT_TRUE(wait_for_popup_menu());
    xdotool("key --delay 100 Down Down Return");
    EXPECT_TRUE(wait_until([&] { return chosen != -2; }));
  });
  // The second item has index 1.
  EXPECT_EQ(chosen.load(), 1);
}

TEST_F(MainWindowGui, RebuiltMenuBarAnswersOnlyItsOwnItems) {
  start_with_notice();
  std::vector<std::string> answered;
  const std::string catalog_menu = gbk("菜单"), board_menu = gbk("群共享菜单");
  // Both menus get handlers for items 0 to 2, each recording which menu and item answered.
  for (int item = 0; item < 3; ++item) {
    window().on_menu_item(catalog_menu, item,
                          [&, item] { answered.push_back("catalog " + std::to_string(item)); });
    window().on_menu_item(board_menu, item,
                          [&, item] { answered.push_back("board " + std::to_string(item)); });
  }
  // Collects the ids of every item in every menu of the bar; it is empty while there is no bar.
  auto item_ids = [this] {  // UI side
    std::vector<int> ids;
    wxMenuBar* bar = backend.main_frame()->GetMenuBar();
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) {
      for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
        ids.push_back(item->GetId());
    }
    return ids;
  };
  auto choose = [this](int id) {
    on_ui([this, id] {
      wxCommandEvent event(wxEVT_MENU, id);
      backend.main_frame()->GetEventHandler()->ProcessEvent(event);
    });
  };
  run([&] {
    // Showing the catalog menu builds a menu bar.
    app->controls().catalog_menu.set_visible(true);
    ASSERT_TRUE(wait_until([&] { return !item_ids().empty(); }));
    const std::vector<int> old_ids = on_ui(item_ids);
    app->controls().catalog_menu.set_visible(false);
    app->controls().board_menu.set_visible(true);
    // Waits until the ids change, which shows the bar was rebuilt for the board menu.
    ASSERT_TRUE(wait_until([&] { return !item_ids().empty() && item_ids() != old_ids; }));
    const std::vector<int> new_ids = on_ui(item_ids);
    // Old ids that were not reused are sent first and must answer nothing. The new ids, sent in
    // order, must then answer board 0 up to the last item.
    for (int id : old_ids) {
      if (std::find(new_ids.begin(), new_ids.end(), id) == new_ids.end()) choose(id);
    }
    for (int id : new_ids)
      choose(id);
  });
  const int items = static_cast<int>(app->controls().board_menu.layout().items.size());
  std::vector<std::string> expected;
  for (int item = 0; item < items; ++item)
    expected.push_back("board " + std::to_string(item));
  EXPECT_EQ(answered, expected);
}

TEST_F(MainWindowGui, KeyboardRunsSearchesOpensRowMenusAndClosesWindows) {
  start_with_notice();
  const std::string list = gbk("超级列表框3");
  std::atomic<int> searches{0}, row_at_menu{-1}, menus{0};
  window().on(gbk("按钮1"), ui::Event::Click, [&] { ++searches; });
  window().on(list, ui::Event::ItemRightClick, [&] {
    row_at_menu = window().list(list).selected_row();
    ++menus;
  });
  auto modal = std::make_shared<ui::Window>(ui::gbk_window_layout(
      {.name = "TestWindow", .title = "影片介绍", .place = {100, 100, 300, 200}}));
  std::atomic<bool> modal_returned{false};
  run([&] {
    app->start_thread([&](App& a) {
      for (int i = 0; i < 20; ++i)
        a.main_window().list(list).append_row({std::to_string(i)});
    });
    click_at(tab_header(PAGE_SEARCH));
    ASSERT_TRUE(
        wait_until([this] { return window().control(gbk("选择夹1")).current_page() == 2; }));
    click_at(centre_of("编辑框3"));
    xdotool("type --delay 20 abc");
    // Return in 编辑框3 raises the Click on 按钮1.
    xdotool("key Return");
    EXPECT_TRUE(wait_until([&] { return searches == 1; }));
    // Tab goes on in reading order: the chosen service, then the search button.
    xdotool("key Tab");
    EXPECT_TRUE(wait_until([this] { return wxWindow::FindFocus() == widget("单选框1"); }));
    xdotool("key Tab");
    EXPECT_TRUE(wait_until([this] { return wxWindow::FindFocus() == widget("按钮1"); }));

    ASSERT_TRUE(wait_until([this] {
      return dynamic_cast<VirtualListView*>(widget("超级列表框3"))->shown_rows() == 20;
    }));
    click_at(row_of("超级列表框3", 4));  // the row gets the focus and the selection
    EXPECT_TRUE(wait_until([&] { return window().list(list).selected_row() == 4; }));
    // Down moves the selection from 4 to 5, and shift+F10 opens the row menu on row 5. Down and
    // the Menu key then do the same on row 6.
    xdotool("key Down shift+F10");
    EXPECT_TRUE(wait_until([&] { return menus == 1; }));
    EXPECT_EQ(row_at_menu.load(), 5);
    xdotool("key Down Menu");
    EXPECT_TRUE(wait_until([&] { return menus == 2; }));
    EXPECT_EQ(row_at_menu.load(), 6);

    app->start_thread([&](App& a) {
      a.desktop().show_modal(modal);
      modal_returned = true;
    });
    x11::XClient x(std::getenv("DISPLAY"));
    const x11::WindowPlace place = x.place(x.wait_for_window("影片介绍", 20s));
    // A click in the middle gives the modal window the focus. Escape then ends its modal loop
    // through the key hook that show_window binds.
    click_at({place.left + place.width / 2, place.top + place.height / 2});
    xdotool("key Escape");
    EXPECT_TRUE(wait_until([&] { return modal_returned.load(); }));
  });
}

TEST_F(MainWindowGui, SelectionAndScrollPositionSurviveAppendsFromAWorker) {
  start_with_notice();
  const std::string list = gbk("超级列表框1");
  // One worker appends count rows, named 电影first onward, in a single append_rows call.
  auto append = [this, list](int first, int count) {
    app->start_thread([list, first, count](App& a) {
      std::vector<ui::ListView::Row> rows;
      for (int i = first; i < first + count; ++i)
        rows.push_back({gbk("电影") + std::to_string(i)});
      a.main_window().list(list).append_rows(std::move(rows));
    });
  };
  auto view = [this] { return dynamic_cast<VirtualListView*>(widget("超级列表框1")); };
  run([&] {
    on_ui([this] { window().control(gbk("选择夹1")).set_current_page(PAGE_BAIDU); });
    append(0, 1000);
    ASSERT_TRUE(wait_until([&] { return view()->shown_rows() == 1000; }));
    int top = -1;
    on_ui([&] { window().list(list).set_selected_row(500); });
    ASSERT_TRUE(wait_until([&] { return view()->selected_shown_row() == 500; }));
    on_ui([&] { view()->EnsureVisible(view()->GetSelection()); });
    // The scroll glides there: wait until it has come to rest.
    int steady = 0;
    // steady counts polls in a row where the top row is past 400 and has not changed. Ten such
    // polls mean the scrolling has stopped.
    ASSERT_TRUE(wait_until([&] {
      const int now = view()->row_of(view()->GetTopItem());
      steady = now == top && now > 400 ? steady + 1 : 0;
      top = now;
      return steady >= 10;
    }));
    // 1000 more rows are appended. Afterwards the selection must still be row 500 and the top row
    // unchanged, in both the widget and the model.
    append(1000, 1000);
    ASSERT_TRUE(wait_until([&] { return view()->shown_rows() == 2000; }));
    on_ui([&] {
      EXPECT_EQ(view()->selected_shown_row(), 500);
      EXPECT_EQ(view()->row_of(view()->GetTopItem()), top);
      EXPECT_EQ(window().list(list).selected_row(), 500);
    });
  });
}

}  // namespace
}  // namespace vexlune::wx::testing
