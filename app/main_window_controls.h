#pragma once
// The main window's controls, resolved by name once when the App is built: handlers and
// workers reach them directly, without a lookup or a name conversion on every call.

#include <array>

#include "app/ui/window.h"

namespace vexlune {

inline constexpr int AD_SLOTS = 12;

// The controls of one catalog page, indexed by its tab (PAGE_BAIDU, PAGE_360).
struct CatalogPageControls {
  ui::ListView& list;
  ui::Control& load_label;  // the time a load took
  ui::Control& keyword_box;
  ui::Control& search_button;
};

struct MainWindowControls {
  explicit MainWindowControls(const ui::Window& window);

  ui::Control& tabs;                            // 选择夹1
  ui::Control& timer;                           // 时钟1
  ui::StatusBar& status_bar;                    // 状态条1
  std::array<ui::Control*, AD_SLOTS> ad_slots;  // 全区广告位1号 … 全区广告位12号
  std::array<CatalogPageControls, 2> catalog_pages;
  ui::Control& board_load_label;  // 标签7
  ui::ListView& board_list;       // 群共享列表框
  ui::Control& catalog_menu;      // 菜单
  ui::Control& search_menu;       // 搜索菜单
  ui::Control& board_menu;        // 群共享菜单
};

}  // namespace vexlune
