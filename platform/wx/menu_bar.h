#pragma once
// The window's menu bar: the menus the model shows, rebuilt only when that set changes, and
// which menu item a wx id stands for.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/ui/control.h"

namespace vexlune::wx {

class MenuBar {
 public:
  // Who answers a menu bar item.
  struct Item {
    std::string menu;
    int index;
  };

  // Puts `shown` (menu controls, in order) on `frame`'s bar, or no bar when there are none.
  void show(wxFrame* frame, const std::vector<const ui::Control*>& shown);
  // The item of the bar shown now with that id; nothing for an id of a replaced bar or of a
  // popup menu, which must not reach the handlers of the items that id once had.
  std::optional<Item> item(int id) const;

 private:
  std::vector<std::string> shown_;  // by name
  std::map<int, Item> items_;
};

}  // namespace vexlune::wx
