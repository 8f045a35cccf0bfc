#include "platform/wx/desktop.h"

#include <algorithm>
#include <string>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include "platform/wx/display_text.h"

namespace vexlune::wx {
namespace {

long dialog_style(int flags) {
  long style = wxCENTRE | wxDIALOG_NO_PARENT;  // owned by no window, like the boxes it stands for
  switch (flags & ui::MB_TYPE_MASK) {
    case ui::MB_OK_CANCEL:
      style |= wxOK | wxCANCEL;
      break;
    case ui::MB_YES_NO:
      style |= wxYES_NO;
      break;
    case ui::MB_YES_NO_CANCEL:
      style |= wxYES_NO | wxCANCEL;
      break;
    default:
      style |= wxOK;
      break;
  }
  switch (flags & ui::MB_ICON_MASK) {
    case ui::MB_ICON_ERROR:
      return style | wxICON_ERROR;
    case ui::MB_ICON_QUESTION:
      return style | wxICON_QUESTION;
    case ui::MB_ICON_WARNING:
      return style | wxICON_WARNING;
    case ui::MB_ICON_INFORMATION:
      return style | wxICON_INFORMATION;
    default:
      return style;  // the generic box draws no icon when none is asked for
  }
}

// Keeps a dialog on the desktop's list while it is shown, so that stop() can end it.
class ShownDialog {
 public:
  ShownDialog(std::vector<wxDialog*>& dialogs, wxDialog* dialog)
      : dialogs_(dialogs), dialog_(dialog) {
    dialogs_.push_back(dialog_);
  }
  ~ShownDialog() { std::erase(dialogs_, dialog_); }
  ShownDialog(const ShownDialog&) = delete;
  ShownDialog& operator=(const ShownDialog&) = delete;

 private:
  std::vector<wxDialog*>& dialogs_;
  wxDialog* dialog_;
};

}  // namespace

int WxDesktop::on_ui(std::function<int()> job, int closed) {
  if (wxIsMainThread()) return stopped() ? closed : job();
  struct Call {
    bool done = false;
    int result = 0;
  };
  auto call = std::make_shared<Call>();
  std::unique_lock lock(mutex_);
  if (stopped_) return closed;
  // While not stopped the wx application runs: stop() is called on the UI thread before the
  // event loop ends, and it waits for this post to be queued.
  wxTheApp->CallAfter([self = shared_from_this(), call, job = std::move(job), closed] {
    const int result = self->stopped() ? closed : job();
    std::lock_guard done_lock(self->mutex_);
    call->result = result;
    call->done = true;
    self->done_.notify_all();
  });
  done_.wait(lock, [&] { return call->done || stopped_; });
  return call->done ? call->result : closed;
}

void WxDesktop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  done_.notify_all();
  if (wxIsMainThread()) {
    for (wxDialog* dialog : std::vector<wxDialog*>(dialogs_)) {
      // A native message box runs the toolkit's own dialog loop, which only a response ends.
      if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        if (GtkWidget* native = box->GetHandle())
          gtk_dialog_response(GTK_DIALOG(native), GTK_RESPONSE_DELETE_EVENT);
      } else if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
      }
    }
  }
}

bool WxDesktop::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

wxDialog* WxDesktop::top_dialog() const {
  return dialogs_.empty() ? nullptr : dialogs_.back();
}

void WxDesktop::add_view(WindowView* view) {
  views_.push_back(view);
}

void WxDesktop::remove_view(WindowView* view) {
  std::erase(views_, view);
}

WindowView* WxDesktop::view_of(const ui::Window& window) const {
  for (WindowView* view : views_) {
    if (&view->model() == &window) return view;
  }
  return nullptr;
}

int WxDesktop::message_box(std::string_view text, int flags, std::string_view title) {
  return on_ui([this, text = std::string(text), flags,
                title = std::string(title)] { return show_message_box(text, flags, title); },
               ui::closed_answer(flags));
}

int WxDesktop::show_message_box(std::string_view text, int flags, std::string_view title) {
  // Task-modal with no owner, as the boxes of the program are: every window waits for it.
  // The native box: screen readers read its text and buttons.
  wxMessageDialog box(nullptr, to_wx(text), to_wx(title), dialog_style(flags));
  const wxString yes = wxString::FromUTF8("是"), no = wxString::FromUTF8("否");
  const wxString ok = wxString::FromUTF8("确定"), cancel = wxString::FromUTF8("取消");
  switch (flags & ui::MB_TYPE_MASK) {
    case ui::MB_OK_CANCEL:
      box.SetOKCancelLabels(ok, cancel);
      break;
    case ui::MB_YES_NO:
      box.SetYesNoLabels(yes, no);
      break;
    case ui::MB_YES_NO_CANCEL:
      box.SetYesNoCancelLabels(yes, no, cancel);
      break;
    default:
      box.SetOKLabel(ok);
      break;
  }
  ShownDialog shown(dialogs_, &box);
  // GTK names a message box for screen readers by its kind ("Question"); the title says more.
  // The native box exists only once its loop runs, so the name is set from inside that loop.
  auto showing = std::make_shared<bool>(true);
  wxTheApp->CallAfter([&box, showing, name = std::string(to_wx(title).utf8_str())] {
    if (!*showing) return;
    if (GtkWidget* native = box.GetHandle())
      atk_object_set_name(gtk_widget_get_accessible(native), name.c_str());
  });
  const int button = box.ShowModal();
  *showing = false;
  switch (button) {
    case wxID_YES:
      return ui::ANSWER_YES;
    case wxID_NO:
      return ui::ANSWER_NO;
    case wxID_OK:
      return ui::ANSWER_OK;
    default:
      return ui::closed_answer(flags);
  }
}

void WxDesktop::show_modal(const std::shared_ptr<ui::Window>& window) {
  on_ui(
      [this, window] {
        show_window(window);
        return 0;
      },
      0);
  window->mark_closed();
}

void WxDesktop::show_window(const std::shared_ptr<ui::Window>& window) {
  const ui::Rect place = window->place();
  auto* dialog =
      new wxDialog(nullptr, wxID_ANY, to_wx(window->title()), wxPoint(place.left, place.top),
                   wxSize(place.width, place.height), wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT);
  auto view = std::make_unique<WindowView>(window, dialog, options_);
  add_view(view.get());
  window->raise("", ui::Event::Created);
  view->sync_all();
  {
    ShownDialog shown(dialogs_, dialog);
    // GTK centres a dialog when it maps it; the layout's place is set again once it shows.
    // Escape closes the window, as it closes a dialog box.
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_ESCAPE && dialog->IsModal())
        return dialog->EndModal(wxID_CANCEL);
      event.Skip();
    });
    dialog->Bind(wxEVT_SHOW, [dialog, place](wxShowEvent& event) {
      event.Skip();
      if (!event.IsShown()) return;
      // wx skips a move to where it thinks the window already is; the first step makes it move.
      dialog->Move(place.left + 1, place.top);
      dialog->Move(place.left, place.top);
    });
    if (!stopped()) dialog->ShowModal();
  }
  remove_view(view.get());
  WindowView::retire(std::move(view));
  window->mark_closed();
  dialog->Destroy();
}

int WxDesktop::popup_menu(ui::Window& window, std::string_view menu) {
  // The job holds only the window's address: it finds the model again through the shown view,
  // which owns it, so a caller that stopped waiting leaves nothing dangling behind.
  return on_ui([this, key = &window, menu = std::string(menu)] { return show_popup(key, menu); },
               -1);
}

int WxDesktop::show_popup(const ui::Window* window, std::string_view menu_name) {
  WindowView* view = nullptr;
  for (WindowView* shown : views_) {
    if (&shown->model() == window) view = shown;
  }
  if (!view) return -1;
  const ui::Control& menu = view->model().control(menu_name);
  wxMenu popup;
  for (const std::string& item : menu.layout().items)
    popup.Append(wxID_ANY, to_wx(item));
  const int chosen = view->top()->GetPopupMenuSelectionFromUser(popup);
  if (chosen == wxID_NONE) return -1;
  size_t position = 0;
  return popup.FindChildItem(chosen, &position) ? static_cast<int>(position) : -1;
}

void WxDesktop::set_clipboard(std::string_view text) {
  on_ui(
      [text = std::string(text)] {
        if (wxTheClipboard->Open()) {
          wxTheClipboard->SetData(new wxTextDataObject(to_wx(text)));
          wxTheClipboard->Close();
        }
        return 0;
      },
      0);
}

void WxDesktop::open_url(std::string_view url) {
  on_ui(
      [url = std::string(url)] {
        wxLogNull quiet;  // no browser installed must not pop up an error box
        wxLaunchDefaultBrowser(to_wx(url));
        return 0;
      },
      0);
}

}  // namespace vexlune::wx
