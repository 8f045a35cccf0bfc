/*
 * Resolves each page control once by its window name, converted to GBK, so handlers and workers
 * reach the controls through BoardPageControls instead of looking them up by name.
 */
#include "board/session.h"

#include "text/codepage.h"

namespace vexlune {

BoardPageControls::BoardPageControls(const ui::Window& window)
    : list(window.list(gbk("群共享列表框"))),
      load_label(window.control(gbk("标签7"))),
      name_box(window.control(gbk("群分享名称编辑框"))),
      address_box(window.control(gbk("群分享地址编辑框"))),
      intro_box(window.control(gbk("群分享介绍编辑框"))),
      publish_button(window.control(gbk("Vexlune群分享按钮"))),
      previous_button(window.control(gbk("上一页按钮"))),
      next_button(window.control(gbk("下一页按钮"))),
      refresh_button(window.control(gbk("刷新数据"))) {}

}  // namespace vexlune
