/*
 * Looks up each main-window control once, by its name converted with gbk, and keeps the references
 * in MainWindowControls.
 */
#include "app/main_window_controls.h"

#include <string>

#include "text/codepage.h"

namespace vexlune {
namespace {

std::array<ui::Control*, AD_SLOTS> ad_slots_of(const ui::Window& window) {
  std::array<ui::Control*, AD_SLOTS> slots{};
  for (int slot = 1; slot <= AD_SLOTS; ++slot)
    slots[slot - 1] = &window.control(gbk("全区广告位" + std::to_string(slot) + "号"));
  return slots;
}

CatalogPageControls catalog_page(const ui::Window& window, const char* list, const char* label,
                                 const char* keyword_box, const char* search_button) {
  // The brace order follows the CatalogPageControls fields: list, load label, keyword box, search
  // button.
  return {window.list(gbk(list)), window.control(gbk(label)), window.control(gbk(keyword_box)),
          window.control(gbk(search_button))};
}

}  // namespace

// The catalog pages go in tab order: 超级列表框1 at index 0, 超级列表框2 at index 1.
MainWindowControls::MainWindowControls(const ui::Window& window)
    : tabs(window.control(gbk("选择夹1"))),
      timer(window.control(gbk("时钟1"))),
      status_bar(window.status_bar(gbk("状态条1"))),
      ad_slots(ad_slots_of(window)),
      catalog_pages{catalog_page(window, "超级列表框1", "标签8", "编辑框1", "按钮3"),
                    catalog_page(window, "超级列表框2", "标签9", "编辑框2", "按钮4")},
      board_load_label(window.control(gbk("标签7"))),
      board_list(window.list(gbk("群共享列表框"))),
      catalog_menu(window.control(gbk("菜单"))),
      search_menu(window.control(gbk("搜索菜单"))),
      board_menu(window.control(gbk("群共享菜单"))) {}

}  // namespace vexlune
