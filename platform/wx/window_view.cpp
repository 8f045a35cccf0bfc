/*
 * Mirrors a ui::Window model as wx widgets. build creates one Entry per model control, makes its
 * widget through a per-kind table of make, bind and sync member functions, and binds widget events
 * that write into the model or raise its events. Model changes come back through a ChangeRelay,
 * which calls sync with a control's index, or with -1 for the title. Once the view is detached,
 * neither direction acts. retire keeps a detached view alive as long as its top-level window, so
 * handlers bound with `this` stay valid.
 */
#include "platform/wx/window_view.h"

#include <algorithm>
#include <map>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <wx/hyperlink.h>

#include "platform/wx/accessibility.h"
#include "platform/wx/compact.h"
#include "platform/wx/display_text.h"
#include "platform/wx/fonts.h"
#include "platform/wx/label_wrap.h"
#include "platform/wx/list_view.h"
#include "platform/wx/menu_bar.h"
#include "platform/wx/picture_view.h"
#include "platform/wx/status_bar.h"
#include "platform/wx/style_sheet.h"

namespace vexlune::wx {
namespace {

using ui::ControlKind;

// A label this tall wraps its text over several lines (the vertical caption "群    介    绍").
constexpr int WRAPPING_LABEL_HEIGHT = 40;
// An edit box this tall takes several lines of text.
constexpr int MULTILINE_EDIT_HEIGHT = 40;

wxPoint point(const ui::Rect& rect) {
  return {rect.left, rect.top};
}
wxSize size(const ui::Rect& rect) {
  return {rect.width, rect.height};
}

template <typename T>
T* as(wxWindow* widget) {
  return dynamic_cast<T*>(widget);
}

}  // namespace

// The widgets are built before the relay is installed, so no change notification can reach sync
// while entries_ is still being filled.
WindowView::WindowView(std::shared_ptr<ui::Window> model, wxTopLevelWindow* top,
                       ViewOptions options)
    : model_(std::move(model)), top_(top), options_(options) {
  build();
  relay_ = std::make_shared<ChangeRelay>(*model_, [this](int index) { sync(index); });
  model_->set_observer(relay_);
}

WindowView::~WindowView() {
  detach();
}

namespace {

// Holds a WindowView as a window's client object; wx deletes the client object along with its
// window, and the view goes with it.
class RetiredView : public wxClientData {
 public:
  explicit RetiredView(std::unique_ptr<WindowView> view) : view_(std::move(view)) {}

 private:
  std::unique_ptr<WindowView> view_;
};

}  // namespace

// Detaching first means that later model changes and later widget events do nothing. The view
// object itself outlives the caller's pointer until the window goes.
void WindowView::retire(std::unique_ptr<WindowView> view) {
  view->detach();
  wxTopLevelWindow* top = view->top_;
  top->SetClientObject(new RetiredView(std::move(view)));
}

// Repeat calls do nothing. The model's observer is cleared only while it is still this view's
// relay, so an observer set in the meantime is kept.
void WindowView::detach() {
  if (detached_) return;
  detached_ = true;
  relay_->detach();
  if (model_->observer() == relay_) model_->set_observer(nullptr);
  for (Entry& entry : entries_) {
    if (entry.timer) entry.timer->Stop();
  }
}

// Searches linearly by the control's name as the model stores it; the first match wins, and the
// result is nullptr when there is none.
wxWindow* WindowView::widget(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.control->name() == name) return entry.widget;
  }
  return nullptr;
}

const wxTimer* WindowView::timer(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.control->name() == name) return entry.timer.get();
  }
  return nullptr;
}

void WindowView::build() {
  const wxFont font = default_window_font();
  top_->SetFont(font);
  client_ = new wxPanel(top_, wxID_ANY);
  set_role(client_, Role::Layout);
  client_->SetFont(font);

  std::map<std::string, const ui::ControlLayout*, std::less<>> layouts;
  for (const auto& control : model_->controls())
    layouts.emplace(control->name(), &control->layout());
  // resolve_place may need the layouts of other controls, which it looks up by name through this
  // map.
  const LayoutLookup find = [&layouts](std::string_view name) -> const ui::ControlLayout* {
    auto it = layouts.find(name);
    return it == layouts.end() ? nullptr : it->second;
  };
  // Every entry is pushed before any widget is bound. The bind handlers capture Entry references,
  // which stay valid only because entries_ no longer grows afterwards.
  for (const auto& control : model_->controls()) {
    Entry entry;
    entry.control = control.get();
    entry.placement = resolve_place(control->layout(), find);
    entries_.push_back(std::move(entry));
  }
  // The tab control first: the controls of its pages go inside it.
  for (Entry& entry : entries_) {
    // Only the first tab control gets a widget; any further tab control keeps none and is passed
    // over by the later loops.
    if (entry.control->kind() == ControlKind::TabControl && !tabs_) build_control(entry);
  }
  for (Entry& entry : entries_) {
    if (entry.control->kind() != ControlKind::TabControl) build_control(entry);
  }
  for (Entry& entry : entries_) {
    // Kinds with no bind step, and entries whose make step left no widget, are passed over.
    if (auto bind = steps_of(entry.control->kind()).bind; bind && entry.widget)
      (this->*bind)(entry);
  }
  top_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    // Only ids the menu bar handed out map to an item; any other id is skipped on to its own
    // handlers.
    const auto item = menu_bar_.item(event.GetId());
    if (!item) return event.Skip();  // a popup menu's own item
    if (!detached_) model_->choose_menu_item(item->menu, item->index);
  });

  if (tabs_) {
    // The page area's place inside the tab control is known only once GTK has laid it out,
    // and it moves when the headers settle on their height: the page area's size follows.
    tabs_->GetPage(0)->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      event.Skip();
      // The post may outlive this view (the window closes meanwhile): it checks first.
      top_->CallAfter([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock() && !detached_) place_on_pages();
      });
    });
    // The widgets are also placed at once. place_on_pages returns early while the page has no size
    // yet, and the size handler corrects the placement later.
    place_on_pages();
  }
}

// A page index outside the tab control's pages, or no tab control at all, puts the control on the
// client panel; page -1, for example, goes there.
wxWindow* WindowView::container_of(const Entry& entry) const {
  const int page = entry.placement.page;
  if (tabs_ && page >= 0 && page < static_cast<int>(tabs_->GetPageCount()))
    return tabs_->GetPage(page);
  return client_;
}

const WindowView::KindSteps& WindowView::steps_of(ControlKind kind) {
  using V = WindowView;
  // Menu has no make step, and several kinds have no bind step. A kind absent from the table makes
  // at() throw std::out_of_range.
  static const std::map<ControlKind, KindSteps> table = {
      {ControlKind::TabControl, {&V::make_tabs, &V::bind_tabs, &V::sync_tabs}},
      {ControlKind::GroupBox, {&V::make_group_box, nullptr, &V::sync_text_label}},
      {ControlKind::HyperLink, {&V::make_link, &V::bind_link, &V::sync_link}},
      {ControlKind::StatusBar, {&V::make_status_bar, nullptr, &V::sync_status_bar}},
      {ControlKind::Timer, {&V::make_timer, nullptr, &V::sync_timer}},
      {ControlKind::EditBox, {&V::make_edit, &V::bind_edit, &V::sync_edit}},
      {ControlKind::Button, {&V::make_button, &V::bind_button, &V::sync_button}},
      {ControlKind::ListView, {&V::make_list, &V::bind_list, &V::sync_list}},
      {ControlKind::Label, {&V::make_label, nullptr, &V::sync_label}},
      {ControlKind::RadioButton, {&V::make_radio, &V::bind_radio, &V::sync_radio}},
      {ControlKind::WebBrowser, {&V::make_web, nullptr, &V::sync_web}},
      {ControlKind::PictureBox, {&V::make_picture, nullptr, &V::sync_picture}},
      {ControlKind::Menu, {nullptr, nullptr, &V::sync_menus}},
  };
  return table.at(kind);
}

void WindowView::build_control(Entry& entry) {
  const ui::ControlLayout& layout = entry.control->layout();
  if (auto make = steps_of(layout.kind).make)
    (this->*make)(entry, container_of(entry), point(entry.placement.rect),
                  size(entry.placement.rect));
  // The window font stays unless the layout gives a height, bold or a face.
  if (entry.widget && (layout.font.height > 0 || layout.font.bold || !layout.font.face.empty()))
    entry.widget->SetFont(make_font(layout.font));
}

void WindowView::make_tabs(Entry& entry, wxWindow* parent, const wxPoint& at,
                           const wxSize& extent) {
  tabs_ = new Compact<wxNotebook>(COMPACT_TABS, parent, wxID_ANY, at, extent);
  // One blank panel per layout item becomes a page, titled with that item.
  for (const std::string& item : entry.control->layout().items) {
    auto* page = new wxPanel(tabs_, wxID_ANY);
    set_role(page, Role::Layout);
    tabs_->AddPage(page, to_wx(item));
  }
  entry.widget = tabs_;
}

void WindowView::make_group_box(Entry& entry, wxWindow* parent, const wxPoint& at,
                                const wxSize& extent) {
  entry.widget = new wxStaticBox(parent, wxID_ANY, to_wx(entry.control->text()), at, extent);
}

void WindowView::make_link(Entry& entry, wxWindow* parent, const wxPoint& at,
                           const wxSize& extent) {
  // wx refuses a link with neither label nor URL; the model fills both in at once anyway.
  const wxString text = to_wx(entry.control->text());
  // An empty label is shown as one space, and the URL starts as one space; sync_link replaces both
  // once they differ from the model.
  auto* link = new wxHyperlinkCtrl(parent, wxID_ANY, text.empty() ? " " : text, " ", at, extent,
                                   wxHL_ALIGN_LEFT | wxNO_BORDER);
  link->SetToolTip(wxString());
  // GTK draws a link as a button and tells screen readers so.
  set_role(link, Role::Link);
  entry.widget = link;
}

void WindowView::make_status_bar(Entry& entry, wxWindow*, const wxPoint&, const wxSize&) {
  // The parent and placement are ignored: the bar always sits in the client panel and docks itself
  // to its bottom edge.
  entry.widget = wx::make_status_bar(client_, model_->status_bar(entry.control->name()));
}

void WindowView::make_timer(Entry& entry, wxWindow*, const wxPoint&, const wxSize&) {
  // The timer gets a fresh id and reports to the top window, where the handler below is bound to
  // that id only.
  entry.timer = std::make_unique<wxTimer>(top_, wxWindow::NewControlId());
  top_->Bind(
      wxEVT_TIMER,
      [this, control = entry.control](wxTimerEvent&) {
        // A tick already queued when a worker stopped the timer is dropped, as a stopped
        // timer's pending ticks are on Windows: it would overwrite the loader's final text.
        if (!detached_ && control->timer_period() > 0)
          model_->raise(control->name(), ui::Event::Tick);
      },
      entry.timer->GetId());
}

void WindowView::make_edit(Entry& entry, wxWindow* parent, const wxPoint& at,
                           const wxSize& extent) {
  const ui::ControlLayout& layout = entry.control->layout();
  const wxString text = to_wx(entry.control->text());
  // The model's own layout height decides, not the resolved placement. A height of 40 or more
  // gives a multi-line box, so a height of 24 gives a single-line one.
  if (layout.place.height >= MULTILINE_EDIT_HEIGHT) {
    entry.widget = new wxTextCtrl(parent, wxID_ANY, text, at, extent, wxTE_MULTILINE);
  } else {
    // Enter is handled only when the layout names a button for it to click, matching the binding
    // in bind_edit.
    entry.widget = new Compact<wxTextCtrl>(COMPACT_ENTRY, parent, wxID_ANY, text, at, extent,
                                           layout.enter_clicks.empty() ? 0 : wxTE_PROCESS_ENTER);
  }
}

void WindowView::make_button(Entry& entry, wxWindow* parent, const wxPoint& at,
                             const wxSize& extent) {
  entry.widget = new Compact<wxButton>(COMPACT_BUTTON, parent, wxID_ANY,
                                       to_wx(entry.control->text()), at, extent);
}

void WindowView::make_list(Entry& entry, wxWindow* parent, const wxPoint& at,
                           const wxSize& extent) {
  entry.widget = new VirtualListView(parent, at, extent, model_->list(entry.control->name()));
}

void WindowView::make_label(Entry& entry, wxWindow* parent, const wxPoint& at,
                            const wxSize& extent) {
  entry.widget = new wxStaticText(parent, wxID_ANY, wxString(), at, extent,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
}

void WindowView::make_radio(Entry& entry, wxWindow* parent, const wxPoint& at,
                            const wxSize& extent) {
  // Radio buttons sharing a parent form one group, as on a Windows dialog.
  bool first_in_parent = true;
  // Only entries before this one count, since the scan stops at itself. The first radio button in
  // a parent starts a group with wxRB_GROUP, and later ones join it.
  for (const Entry& other : entries_) {
    if (&other == &entry) break;
    if (other.control->kind() == ControlKind::RadioButton && other.widget &&
        other.widget->GetParent() == parent) {
      first_in_parent = false;
    }
  }
  entry.widget =
      new Compact<wxRadioButton>(COMPACT_RADIO, parent, wxID_ANY, to_wx(entry.control->text()), at,
                                 extent, first_in_parent ? wxRB_GROUP : 0);
}

void WindowView::make_web(Entry& entry, wxWindow* parent, const wxPoint& at, const wxSize& extent) {
  // With web views turned off, or with no backend, the entry gets no widget, and sync_control
  // later skips it.
  if (!options_.web_views || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return;
  const wxString text = to_wx(entry.control->text());
  entry.widget =
      wxWebView::New(parent, wxID_ANY, text.empty() ? wxString("about:blank") : text, at, extent);
}

void WindowView::make_picture(Entry& entry, wxWindow* parent, const wxPoint& at,
                              const wxSize& extent) {
  entry.widget = new PictureView(parent, at, extent, model_->picture_box(entry.control->name()));
}

// Example: a 400x300 tab control with a 390x270 page gives a border of 5 and an origin of (5,25),
// so a control laid out at (50,60) moves to (45,35).
void WindowView::place_on_pages() {
  if (!tabs_ || tabs_->GetPageCount() == 0) return;
  // From sizes, not positions: GTK reports a page's position in its tab control's parent.
  // The headers sit on top; the page area has the same border on its other three sides.
  const wxSize outer = tabs_->GetSize();
  const wxSize inner = tabs_->GetPage(0)->GetSize();
  // Before GTK has laid out the page its size can be zero, and placing the widgets then would use
  // a wrong origin.
  if (inner.x <= 0 || inner.y <= 0) return;
  const int border = (outer.x - inner.x) / 2;
  const wxPoint origin(border, outer.y - inner.y - border);
  // With an unchanged origin the widgets already sit right, so repeated size events move nothing.
  if (origin == page_origin_) return;
  page_origin_ = origin;
  for (Entry& entry : entries_) {
    if (!entry.widget || entry.placement.page < 0 || entry.widget == tabs_) continue;
    entry.widget->Move(point(entry.placement.rect) - origin);
  }
}

void WindowView::bind_tabs(Entry& entry) {
  // Events whose object is not this tab control are passed on. The model's current page is set
  // before Click is raised, so the handler sees the new page.
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, &entry](wxBookCtrlEvent& event) {
    if (event.GetEventObject() != tabs_) return event.Skip();
    if (detached_) return;
    entry.control->set_current_page(event.GetSelection());
    model_->raise(entry.control->name(), ui::Event::Click);
  });
}

void WindowView::bind_button(Entry& entry) {
  entry.widget->Bind(wxEVT_BUTTON, [this, &entry](wxCommandEvent&) {
    if (!detached_) model_->raise(entry.control->name(), ui::Event::Click);
  });
}

void WindowView::bind_link(Entry& entry) {
  // Not skipped: the app's handler decides what a click opens, never the widget itself.
  entry.widget->Bind(wxEVT_HYPERLINK, [this, &entry](wxHyperlinkEvent&) {
    if (!detached_) model_->raise(entry.control->name(), ui::Event::Click);
  });
}

void WindowView::bind_edit(Entry& entry) {
  entry.widget->Bind(wxEVT_TEXT, [this, &entry](wxCommandEvent& event) {
    if (detached_) return;
    // The typed text is kept so that the model's echo of this set_text reaches sync_edit as equal
    // and does not reset the box.
    entry.typed = from_wx(event.GetString());
    entry.control->set_text(entry.typed);
  });
  const std::string& button = entry.control->layout().enter_clicks;
  if (button.empty()) return;
  // Enter runs the box's search as a click on its button would, a disabled button excepted.
  entry.widget->Bind(wxEVT_TEXT_ENTER, [this, button](wxCommandEvent&) {
    if (!detached_ && !model_->control(button).disabled()) model_->raise(button, ui::Event::Click);
  });
}

void WindowView::bind_radio(Entry& entry) {
  entry.widget->Bind(wxEVT_RADIOBUTTON, [this, &entry](wxCommandEvent&) {
    if (!detached_) on_radio(entry);
  });
}

void WindowView::bind_list(Entry& entry) {
  auto& list = model_->list(entry.control->name());
  auto* view = as<VirtualListView>(entry.widget);
  view->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this, &list, view](wxDataViewEvent&) {
    if (!detached_) list.set_selected_row(view->selected_shown_row());
  });
  // The row under the mouse, or the focused row for the menu key and Shift+F10, is selected
  // before the handler runs; a click beside every row opens nothing.
  const auto menu_for_row = [this, &list, &entry, view](int row) {
    if (detached_ || row < 0) return;
    list.set_selected_row(row);
    view->sync_from_model();
    model_->raise(entry.control->name(), ui::Event::ItemRightClick);
  };
  view->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [view, menu_for_row](wxDataViewEvent& event) {
    // A right-click on empty space gives an invalid item and is ignored.
    if (event.GetItem().IsOk()) menu_for_row(view->row_of(event.GetItem()));
  });
  view->Bind(wxEVT_KEY_DOWN, [view, menu_for_row](wxKeyEvent& event) {
    const bool menu_key = event.GetKeyCode() == WXK_MENU ||
                          (event.GetKeyCode() == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT);
    // Other keys are passed on to the list's normal keyboard handling.
    if (!menu_key) return event.Skip();
    const wxDataViewItem current = view->GetCurrentItem();
    // Without a focused item, the selected row is used instead.
    menu_for_row(current.IsOk() ? view->row_of(current) : view->selected_shown_row());
  });
}

// Every radio button with the same parent is updated, and only the clicked one is checked,
// matching the group make_radio set up.
void WindowView::on_radio(Entry& entry) {
  wxWindow* parent = entry.widget->GetParent();
  for (Entry& other : entries_) {
    if (other.control->kind() == ControlKind::RadioButton && other.widget &&
        other.widget->GetParent() == parent) {
      other.control->set_checked(&other == &entry);
    }
  }
}

// Updates the controls first, then the title, through the same sync a change notification takes.
void WindowView::sync_all() {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    sync(i);
  sync(-1);
}

void WindowView::sync(int index) {
  if (detached_) return;
  if (index < 0) {
    top_->SetTitle(to_wx(model_->title()));
    return;
  }
  sync_control(entries_[index]);
}

// IsEnabled equal to disabled() means the widget disagrees with the model, and only then is Enable
// called.
void WindowView::sync_control(Entry& entry) {
  const ui::Control& control = *entry.control;
  // Widget-less kinds (a timer, the menus) sync themselves; a web view that failed has nothing.
  if (entry.widget && entry.widget->IsEnabled() == control.disabled())
    entry.widget->Enable(!control.disabled());
  if (!entry.widget && control.kind() != ControlKind::Timer && control.kind() != ControlKind::Menu)
    return;
  if (auto sync = steps_of(control.kind()).sync) (this->*sync)(entry);
}

// The timer restarts only when it is stopped or its period changed, so an unchanged sync does not
// reset the countdown. A period of 0 or less stops it.
void WindowView::sync_timer(Entry& entry) {
  const int period = entry.control->timer_period();
  if (period <= 0) {
    entry.timer->Stop();
  } else if (!entry.timer->IsRunning() || entry.timer->GetInterval() != period) {
    entry.timer->Start(period);
  }
}

void WindowView::sync_tabs(Entry& entry) {
  const int page = entry.control->current_page();
  if (page >= 0 && page < static_cast<int>(tabs_->GetPageCount()) &&
      tabs_->GetSelection() != page) {
    // ChangeSelection does not send a page-changed event, so syncing does not raise Click back
    // into the model.
    tabs_->ChangeSelection(page);
  }
}

void WindowView::sync_text_label(Entry& entry) {
  caption_group(entry.widget, to_wx(entry.control->text()));
}

void WindowView::sync_link(Entry& entry) {
  auto* link = as<wxHyperlinkCtrl>(entry.widget);
  const wxString text = to_wx(entry.control->text());
  if (link->GetLabel() != text) link->SetLabel(text);
  const wxString target = to_wx(entry.control->link_target());
  if (link->GetURL() != target) link->SetURL(target);
}

void WindowView::sync_status_bar(Entry& entry) {
  show_status_parts(entry.widget, model_->status_bar(entry.control->name()));
}

void WindowView::sync_edit(Entry& entry) {
  const std::string text = entry.control->text();
  if (text == entry.typed) return;  // the user's own typing: leave the caret alone
  // Once the model holds something else, the remembered typing no longer applies.
  entry.typed.clear();
  auto* edit = as<wxTextCtrl>(entry.widget);
  const wxString shown = to_wx(text);
  // ChangeValue sets the text without sending wxEVT_TEXT, so bind_edit does not write it back as
  // typing.
  if (edit->GetValue() != shown) edit->ChangeValue(shown);
}

void WindowView::sync_button(Entry& entry) {
  auto* button = as<wxButton>(entry.widget);
  const wxString text = to_wx(entry.control->text());
  if (button->GetLabelText() != text) button->SetLabelText(text);
}

void WindowView::sync_list(Entry& entry) {
  as<VirtualListView>(entry.widget)->sync_from_model();
}

void WindowView::sync_label(Entry& entry) {
  auto* label = as<wxStaticText>(entry.widget);
  const wxString text = to_wx(entry.control->text());
  const ui::Rect& place = entry.control->layout().place;
  // Labels 40 or more pixels tall in the layout get their text wrapped to the layout width,
  // measured with the label's own font. Shorter labels keep the text on one line and ellipsize it.
  const wxString shown =
      place.height >= WRAPPING_LABEL_HEIGHT
          ? wrap_to_width(text, place.width,
                          [label](const wxString& piece) { return label->GetTextExtent(piece).x; })
          : text;
  if (label->GetLabelText() != shown) label->SetLabelText(shown);
  label_while_not_empty(label, shown);
  // Black from the model takes the skin's text colour when the style sets one. The label is
  // redrawn only when the colour changes.
  const wxColour colour = label_colour(entry.control->text_colour());
  if (label->GetForegroundColour() != colour) {
    label->SetForegroundColour(colour);
    label->Refresh();
  }
}

void WindowView::sync_radio(Entry& entry) {
  auto* radio = as<wxRadioButton>(entry.widget);
  const wxString text = to_wx(entry.control->text());
  if (radio->GetLabelText() != text) radio->SetLabelText(text);
  // A radio button is unchecked by checking another of its group.
  if (entry.control->checked() && !radio->GetValue()) radio->SetValue(true);
}

void WindowView::sync_web(Entry& entry) {
  auto* web = as<wxWebView>(entry.widget);
  const wxString url = to_wx(entry.control->text());
  // Loads only a non-empty address that differs from the current one, so repeated syncs do not
  // reload the page.
  if (web && !url.empty() && web->GetCurrentURL() != url) web->LoadURL(url);
}

void WindowView::sync_picture(Entry& entry) {
  as<PictureView>(entry.widget)->sync_from_model();
}

void WindowView::sync_menus(Entry&) {
  auto* frame = as<wxFrame>(top_);
  if (!frame) return;  // only frames have a menu bar; the menus still pop up
  // The visible menu controls become the bar's menus, in the order of the model's controls.
  std::vector<const ui::Control*> shown;
  for (const Entry& entry : entries_) {
    if (entry.control->kind() == ControlKind::Menu && entry.control->visible())
      shown.push_back(entry.control);
  }
  menu_bar_.show(frame, shown);
}

}  // namespace vexlune::wx
