/*
 * Turns a window layout's title and every control's name, text, parent, enter_clicks, font face,
 * column titles and items from UTF-8 into GBK. The layout is taken by value and the converted copy
 * is returned.
 */
#include "app/ui/gbk_layout.h"

#include "text/codepage.h"

namespace vexlune::ui {

WindowLayout gbk_window_layout(WindowLayout layout) {
  layout.title = utf8_to_gbk(layout.title);
  for (ControlLayout& control : layout.controls) {
    // Names and parents are converted too, so any lookup by name against the converted layout must
    // use the GBK spelling.
    control.name = utf8_to_gbk(control.name);
    control.text = utf8_to_gbk(control.text);
    control.parent = utf8_to_gbk(control.parent);
    control.enter_clicks = utf8_to_gbk(control.enter_clicks);
    control.font.face = utf8_to_gbk(control.font.face);
    for (Column& column : control.columns)
      column.title = utf8_to_gbk(column.title);
    for (std::string& item : control.items)
      item = utf8_to_gbk(item);
  }
  return layout;
}

}  // namespace vexlune::ui
