#pragma once
// What needs a person or the desktop. Called from a worker, each call blocks only that worker
// until the UI thread has done it. The wx backend shows real dialogs; the headless backend
// answers from a script the test sets up and records what was shown.

#include <memory>
#include <string>
#include <string_view>

#include "app/ui/window.h"

namespace vexlune::ui {

// Windows message-box flags: the low four bits pick the buttons, the next four the icon.
inline constexpr int MB_TYPE_MASK = 0x0F;
inline constexpr int MB_OK_CANCEL = 1;
inline constexpr int MB_YES_NO = 4;
inline constexpr int MB_YES_NO_CANCEL = 3;
inline constexpr int MB_ICON_MASK = 0xF0;
inline constexpr int MB_ICON_ERROR = 0x10;
inline constexpr int MB_ICON_QUESTION = 0x20;
inline constexpr int MB_ICON_WARNING = 0x30;
inline constexpr int MB_ICON_INFORMATION = 0x40;
inline constexpr int MB_OK_INFORMATION = MB_ICON_INFORMATION;  // information icon, OK button
// The answers, counted from 0.
inline constexpr int ANSWER_OK = 0;
inline constexpr int ANSWER_CANCEL = 1;
inline constexpr int ANSWER_YES = 5;
inline constexpr int ANSWER_NO = 6;

// What a box answers when it goes away without a button press (closed, or never shown because
// the program is ending), whatever its icon: No for Yes/No, Cancel where there is one, else OK.
int closed_answer(int flags);

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Texts are GBK. Returns the button pressed; a box closed without a choice, or one that could
  // not be shown (the program is ending), answers closed_answer(flags).
  virtual int message_box(std::string_view text, int flags, std::string_view title) = 0;
  // Shows the window modally: raises its Created event, returns when it is closed, and marks
  // it closed.
  virtual void show_modal(const std::shared_ptr<Window>& window) = 0;
  // Pops up a menu of the window at the mouse; returns the chosen item's index or -1. The
  // caller raises the item (see pop_up_menu).
  virtual int popup_menu(Window& window, std::string_view menu) = 0;
  virtual void set_clipboard(std::string_view text) = 0;
  // Hands the URL to the system's default handler. Callers filter schemes first.
  virtual void open_url(std::string_view url) = 0;
};

// Pops up `menu` and raises the chosen item's handler on this thread.
void pop_up_menu(Desktop& desktop, Window& window, std::string_view menu);

}  // namespace vexlune::ui
