/*
 * Wraps label text greedily. Characters gather into words, and a word ends at a space, a newline
 * or a character at or above U+2E80. Each word joins the current line while the measured width
 * still fits.
 */
#include "platform/wx/label_wrap.h"

namespace vexlune::wx {
namespace {

// Characters from the CJK radicals on break anywhere, as words of their own.
bool breaks_anywhere(wxUniChar c) {
  return c.GetValue() >= 0x2E80;
}

}  // namespace

wxString wrap_to_width(const wxString& text, int width, const TextWidth& measure) {
  wxString wrapped;
  wxString line;
  wxString spaces;
  auto add = [&](const wxString& token) {
    if (line.empty()) {
      line = token;
    } else if (measure(line + spaces + token) <= width) {
      line += spaces + token;
    } else {
      // At a break the pending spaces are dropped, and the new line starts with the token alone.
      wrapped += line + "\n";
      line = token;
    }
    spaces.clear();
  };
  wxString word;
  for (wxUniChar c : text) {
    const bool cjk = breaks_anywhere(c);
    if (c == '\n' || c == ' ' || cjk) {
      if (!word.empty()) add(word);
      word.clear();
    }
    if (c == '\n') {
      wrapped += line + "\n";
      line.clear();
      spaces.clear();
    } else if (c == ' ') {
      spaces += c;
    } else if (cjk) {
      add(wxString(c));
    } else {
      word += c;
    }
  }
  if (!word.empty()) add(word);
  return wrapped + line;
}

}  // namespace vexlune::wx
