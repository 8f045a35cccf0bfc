/*
 * Rebuilds the frame's menu bar only when the shown menus' names, in order, differ from the last
 * build. Each new item's wx id is mapped to its menu name and item index. The map is cleared on
 * every rebuild, so ids from a replaced bar no longer resolve.
 */
#include "platform/wx/menu_bar.h"

#include <wx/menu.h>

#include "platform/wx/display_text.h"

namespace vexlune::wx {

void MenuBar::show(wxFrame* frame, const std::vector<const ui::Control*>& shown) {
  std::vector<std::string> names;
  for (const ui::Control* menu : shown)
    names.push_back(menu->name());
  if (names == shown_) return;
  shown_ = std::move(names);
  items_.clear();
  wxMenuBar* old = frame->GetMenuBar();
  wxMenuBar* bar = nullptr;
  if (!shown.empty()) {
    bar = new wxMenuBar;
    for (const ui::Control* menu : shown) {
      auto* items = new wxMenu;
      const std::vector<std::string>& texts = menu->layout().items;
      for (size_t i = 0; i < texts.size(); ++i) {
        wxMenuItem* item = items->Append(wxID_ANY, to_wx(texts[i]));
        items_[item->GetId()] = {menu->name(), static_cast<int>(i)};
      }
      bar->Append(items, to_wx(menu->name()));
    }
  }
  frame->SetMenuBar(bar);
  // The old bar is deleted only after the frame holds the new one, or none.
  delete old;
}

std::optional<MenuBar::Item> MenuBar::item(int id) const {
  const auto found = items_.find(id);
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vexlune::wx
