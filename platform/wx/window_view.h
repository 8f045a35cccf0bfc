#pragma once
// The widgets of one window model: built from its layout table, redrawn from the models when
// they change, and writing user input into the models before raising the model's events.
// Lives on the UI thread; any thread may write the models.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/ui/window.h"
#include "platform/wx/change_relay.h"
#include "platform/wx/menu_bar.h"
#include "platform/wx/placement.h"

namespace vexlune::wx {

struct ViewOptions {
  // Create embedded web-browser boxes (WebKit); without one the box stays empty.
  bool web_views = true;
};

class WindowView {
 public:
  // Builds the widgets of `model` into `top`; the layout's client area is `top`'s.
  WindowView(std::shared_ptr<ui::Window> model, wxTopLevelWindow* top, ViewOptions options = {});
  ~WindowView();
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  ui::Window& model() const { return *model_; }
  wxTopLevelWindow* top() const { return top_; }
  // The widget drawing a control; nullptr for timers, menus and a web view that failed.
  wxWindow* widget(std::string_view name) const;
  const wxTimer* timer(std::string_view name) const;

  // Redraws every control and the title from the models.
  void sync_all();
  // Stops timers and listening, and ignores input from then on.
  void detach();
  // Detaches the view and hands it to its window, which deletes it after its widgets: events
  // still queued for them when the window closes find the view alive (and ignore them).
  static void retire(std::unique_ptr<WindowView> view);

 private:
  struct Entry {
    ui::Control* control = nullptr;
    Placement placement;
    wxWindow* widget = nullptr;
    std::unique_ptr<wxTimer> timer;
    std::string typed;  // the GBK text the user's last keystroke wrote to the model
  };
  // How one kind of control is made, how its input reaches the model, and how it is redrawn;
  // a step a kind does not have is null.
  struct KindSteps {
    void (WindowView::*make)(Entry&, wxWindow* parent, const wxPoint&, const wxSize&);
    void (WindowView::*bind)(Entry&);
    void (WindowView::*sync)(Entry&);
  };
  static const KindSteps& steps_of(ui::ControlKind kind);

  void build();
  void build_control(Entry& entry);
  wxWindow* container_of(const Entry& entry) const;
  void place_on_pages();
  void sync(int index);
  void sync_control(Entry& entry);

  void make_tabs(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_group_box(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_link(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_status_bar(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_timer(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_edit(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_button(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_list(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_label(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_radio(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_web(Entry&, wxWindow*, const wxPoint&, const wxSize&);
  void make_picture(Entry&, wxWindow*, const wxPoint&, const wxSize&);

  void bind_tabs(Entry&);
  void bind_button(Entry&);
  void bind_link(Entry&);
  void bind_edit(Entry&);
  void bind_radio(Entry&);
  void bind_list(Entry&);
  void on_radio(Entry& entry);

  void sync_tabs(Entry&);
  void sync_text_label(Entry&);  // group box
  void sync_link(Entry&);
  void sync_status_bar(Entry&);
  void sync_timer(Entry&);
  void sync_edit(Entry&);
  void sync_button(Entry&);
  void sync_list(Entry&);
  void sync_label(Entry&);
  void sync_radio(Entry&);
  void sync_web(Entry&);
  void sync_picture(Entry&);
  void sync_menus(Entry&);

  std::shared_ptr<ui::Window> model_;
  wxTopLevelWindow* top_;
  ViewOptions options_;
  wxPanel* client_ = nullptr;
  wxNotebook* tabs_ = nullptr;
  wxPoint page_origin_{-1, -1};  // where the page area starts inside the tab control
  std::vector<Entry> entries_;
  MenuBar menu_bar_;
  std::shared_ptr<ChangeRelay> relay_;
  bool detached_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires with this view
};

}  // namespace vexlune::wx
