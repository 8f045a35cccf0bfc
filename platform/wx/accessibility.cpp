#include "platform/wx/accessibility.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace vexlune::wx {
namespace {

AtkRole atk_role(Role role) {
  switch (role) {
    case Role::Label:
      return ATK_ROLE_LABEL;
    case Role::Link:
      return ATK_ROLE_LINK;
    case Role::StatusBar:
      return ATK_ROLE_STATUSBAR;
    case Role::Layout:
      // Screen readers pass over fillers without announcing them.
      return ATK_ROLE_FILLER;
  }
  return ATK_ROLE_UNKNOWN;
}

}  // namespace

void set_role(wxWindow* widget, Role role) {
  GtkWidget* handle = widget ? widget->GetHandle() : nullptr;
  if (!handle) return;
  AtkObject* accessible = gtk_widget_get_accessible(handle);
  // Each change is announced to the readers listening: only real ones are made.
  if (accessible && atk_object_get_role(accessible) != atk_role(role))
    atk_object_set_role(accessible, atk_role(role));
}

void caption_group(wxWindow* group_box, const wxString& caption) {
  if (group_box->GetLabel() != caption) group_box->SetLabel(caption);
  GtkWidget* handle = group_box->GetHandle();
  if (!handle || !GTK_IS_FRAME(handle)) return;
  if (caption.empty()) set_role(group_box, Role::Layout);
  if (GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(handle)))
    gtk_widget_set_visible(label, !caption.empty());
}

void label_while_not_empty(wxWindow* label, const wxString& text) {
  set_role(label, text.empty() ? Role::Layout : Role::Label);
}

}  // namespace vexlune::wx
