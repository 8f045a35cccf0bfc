/*
 * Picks the answer a message box gives when it is dismissed without a button press, and turns a
 * chosen popup-menu item into a call to that item's handler.
 */
#include "app/ui/desktop.h"

namespace vexlune::ui {

int closed_answer(int flags) {
  switch (flags & MB_TYPE_MASK) {
    case MB_YES_NO:
      return ANSWER_NO;
    case MB_OK_CANCEL:
    case MB_YES_NO_CANCEL:
      return ANSWER_CANCEL;
    default:
      return ANSWER_OK;
  }
}

void pop_up_menu(Desktop& desktop, Window& window, std::string_view menu) {
  int item = desktop.popup_menu(window, menu);
  // -1 means nothing was chosen, so no handler is raised.
  if (item >= 0) window.choose_menu_item(menu, item);
}

}  // namespace vexlune::ui
