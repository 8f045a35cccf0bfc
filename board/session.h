#pragma once
// What the board page's handlers and workers share: its controls, resolved once, the
// generation that keeps overlapping page loads apart, and where the pages have got to.

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/ui/generations.h"
#include "app/ui/window.h"
#include "catalog/selected_row.h"

namespace vexlune {

// The controls of page "百度云群共享" that MainWindowControls does not hold.
struct BoardPageControls {
  explicit BoardPageControls(const ui::Window& window);

  ui::ListView& list;        // 群共享列表框: 序号, 发布时间, 群名称, 链接, 介绍
  ui::Control& load_label;   // 标签7
  ui::Control& name_box;     // 群分享名称编辑框
  ui::Control& address_box;  // 群分享地址编辑框
  ui::Control& intro_box;    // 群分享介绍编辑框
  ui::Control& publish_button;   // Vexlune群分享按钮
  ui::Control& previous_button;  // 上一页按钮
  ui::Control& next_button;      // 下一页按钮
  ui::Control& refresh_button;   // 刷新数据
};

// Every path that shows a page begins a generation of `loads`: the list is emptied and every
// load still running becomes stale, so a refresh during a page load never mixes rows. Workers
// write to the page through `loads` or `window`, so nothing lands once the window has closed.
class BoardSession {
 public:
  explicit BoardSession(const std::shared_ptr<ui::Window>& window)
      : controls(*window), window(window), loads(controls.list, this->window) {}

  const BoardPageControls controls;
  const ui::WindowHandle window;
  ui::Generations loads;
  // The newest entry id, as the first load's walk found it.
  std::atomic<std::int32_t> board_total{0};
  // The lastid of the page shown last; each page move sets it as it begins its generation.
  std::atomic<std::int32_t> board_last_id{0};
  // The row last right-clicked, for the items of "群共享菜单"; the UI thread's only.
  SelectedRow selected;
};

}  // namespace vexlune
