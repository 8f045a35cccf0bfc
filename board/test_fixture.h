#pragma once
// For the board's tests: the program on the headless backend with the board installed, its
// maker's server given by the test, and the page's controls and clicks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_window_layout.h"
#include "app/program.h"
#include "board/install.h"
#include "board/session.h"
#include "platform/headless/backend.h"
#include "platform/headless/input.h"
#include "text/codepage.h"

namespace vexlune::testing_board {

class BoardProgram {
 public:
  explicit BoardProgram(const std::string& maker_url)
      : app_(start_app(backend_, Endpoints{maker_url, maker_url, "post", maker_url},
                       [this](App& app) { session_ = install_board(app); })) {
    if (app_) {
      app_->wait_for_workers(20000);
      controls_ = std::make_unique<BoardPageControls>(app_->main_window());
    }
  }
  ~BoardProgram() {
    if (app_) {
      EXPECT_TRUE(app_->wait_for_workers(20000)) << "a worker never ended";
    }
  }

  App& app() const { return *app_; }
  const BoardSession& session() const { return *session_; }
  const BoardPageControls& controls() const { return *controls_; }
  headless::HeadlessDesktop& desktop() const { return backend_.script(); }
  ui::Window& window() const { return app_->main_window(); }

  // Selects page "百度云群共享" and waits for the load it starts.
  void open_board() {
    headless::select_page(window(), gbk("选择夹1"), PAGE_BOARD);
    wait();
  }
  // Clicks a control of the page (UTF-8 name) and waits for every worker it started.
  bool click(const char* control) {
    const bool taken = headless::click(window(), gbk(control));
    wait();
    return taken;
  }
  void type(const char* box, const std::string& utf8_text) {
    headless::type_text(window(), gbk(box), gbk(utf8_text));
  }
  void wait() const { EXPECT_TRUE(app_->wait_for_workers(20000)); }

  // Column `column` of every row, in order.
  std::vector<std::string> column(int column) const {
    std::vector<std::string> out;
    for (int row = 0; row < controls_->list.row_count(); ++row)
      out.push_back(controls_->list.cell(row, column));
    return out;
  }

 private:
  headless::HeadlessBackend backend_;
  std::shared_ptr<BoardSession> session_;  // before app_, whose start sets it
  std::shared_ptr<App> app_;
  std::unique_ptr<BoardPageControls> controls_;
};

}  // namespace vexlune::testing_board
