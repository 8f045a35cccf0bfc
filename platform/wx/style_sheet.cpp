/*
 * Turns a ui::Style into one GTK CSS sheet, loaded through a single screen-wide provider, and
 * reads GTK's hints for a dark theme. It also keeps the last style given, for label colours.
 * use_style stores the style, then builds the sheet from the fixed rule table plus the font
 * settings. label_colour consults the stored style, so it follows whatever use_style last set on
 * the UI thread.
 */
#include "platform/wx/style_sheet.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/wx/display_text.h"

namespace vexlune::wx {
namespace {

// The style in use; the UI thread alone reads and writes it.
ui::Style& active_style() {
  static ui::Style style;
  return style;
}

// Formats the colour as six upper-case hex digits after '#', so 0xFF8000 gives "#FF8000". A
// missing colour gives "#000000", though style_sheet only calls this for colours that are set.
std::string css_colour(std::optional<std::uint32_t> rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb.value_or(0)));
  return text;
}

// Unpacks 0xRRGGBB, the opposite byte order from the program's 0x00BBGGRR values: 0x336699 gives
// red 0x33, green 0x66 and blue 0x99.
wxColour wx_colour(std::uint32_t rgb) {
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// One CSS rule per set of nodes; a part the skin left out leaves its rules out.
struct CssRule {
  const char* selector;
  const char* property;
  ui::StylePart part;
};

const CssRule CSS_RULES[] = {
    {"window, dialog, .background, notebook, notebook > stack, notebook > header, "
     "notebook > header tab, frame, scrolledwindow, viewport",
     "background-color", ui::StylePart::WindowBackground},
    {"window, dialog, label, notebook > header tab label, radiobutton, radiobutton label, "
     "checkbutton label, frame > label",
     "color", ui::StylePart::WindowText},
    {"notebook > header tab:checked, button, entry, textview, textview text, treeview.view",
     "background-color", ui::StylePart::ControlBackground},
    {"button, button label, entry, textview text, treeview.view", "color",
     ui::StylePart::ControlText},
    {"link, *:link, button.link label", "color", ui::StylePart::Link},
    {"selection, entry selection, textview text selection, treeview.view:selected, row:selected",
     "background-color", ui::StylePart::SelectionBackground},
    {"selection, entry selection, textview text selection, treeview.view:selected, row:selected",
     "color", ui::StylePart::SelectionText},
};

// Example: a style with only WindowText 0x102030 and no font yields the single line "window,
// dialog, label, ... { color: #102030; }".
std::string style_sheet(const ui::Style& style) {
  std::string css;
  for (const CssRule& rule : CSS_RULES) {
    if (!style.colour(rule.part)) continue;
    css += std::string(rule.selector) + " { " + rule.property + ": " +
           css_colour(style.colour(rule.part)) + "; }\n";
  }
  // Buttons and tabs draw gradients over their background colour unless told not to.
  if (style.colour(ui::StylePart::ControlBackground))
    css += "button, notebook > header tab { background-image: none; }\n";
  if (style.font) {
    css += "* { font-family: \"" + style.font->face +
           "\"; font-size: " + std::to_string(style.font->points) +
           "pt; font-weight: " + std::to_string(style.font->weight) + "; }\n";
  }
  return css;
}

// Matches names such as "Adwaita-dark" as well as the "Adwaita:dark" variant form that GTK_THEME
// takes.
bool ends_with_dark(std::string_view theme) {
  return theme.ends_with("-dark") || theme.ends_with(":dark") || theme.ends_with("-Dark");
}

}  // namespace

void note_desktop_theme(ui::Appearance& appearance) {
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme, nullptr);
  }
  // GTK_THEME overrides the configured theme, so a dark variant forced there counts as well.
  const char* forced = std::getenv("GTK_THEME");
  appearance.prefers_dark =
      prefer_dark || (theme && ends_with_dark(theme)) || (forced && ends_with_dark(forced));
  g_free(theme);
}

void use_style(const ui::Style& style) {
  active_style() = style;
  // The provider is created once and reused: each later call replaces its whole sheet rather than
  // stacking more providers.
  static GtkCssProvider* provider = nullptr;
  GdkScreen* screen = gdk_screen_get_default();
  // The style is stored before this check, so label_colour follows even an empty style or a
  // missing screen.
  if (style.empty() || !screen) return;
  if (!provider) {
    provider = gtk_css_provider_new();
    // Below wx's own per-widget settings, so that colours the program writes stay on top.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  gtk_css_provider_load_from_data(provider, style_sheet(style).c_str(), -1, nullptr);
}

wxColour label_colour(std::uint32_t bgr) {
  const std::optional<std::uint32_t> text = active_style().colour(ui::StylePart::WindowText);
  return bgr == 0 && text ? wx_colour(*text) : to_wx_colour(bgr);
}

}  // namespace vexlune::wx
