/*
 * Watches another program's windows through a plain Xlib connection. The constructor opens the
 * named display and installs a process-wide error handler that swallows X errors, so a query on a
 * window that vanished mid-call just fails. wait_for polls the root window's direct children every
 * 100 ms and tests each one with a predicate built from title_of, is_shown and is_popup_menu,
 * until one matches or the limit passes. place and request_close then act on a window found that
 * way. display_ is null when the display could not be opened, and wait_for returns 0 at once in
 * that case.
 */
#include "platform/wx/x11/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

namespace vexlune::wx::x11 {
namespace {

// X errors (a window that went away between two calls) are expected while a program starts
// and ends; the default handler would end the test process.
int ignore_error(::Display*, XErrorEvent*) {
  // Returning without acting lets the failing request report the failure to its caller, for
  // example XGetWindowAttributes returning 0 for a destroyed window.
  return 0;
}

// Calls `use(data, format, count)` with a window property's items as the server returns them,
// when the window has the property; the items are freed afterwards.
template <typename Use>
void read_property(Display* display, Window window, const char* name, Atom type, long length,
                   Use use) {
  // `after` is not used, so a property longer than `length` 32-bit units is read only up to that
  // point.
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // Passing `type` rather than AnyPropertyType means a property of another type yields no items.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data) {
    use(data, format, count);
  }
  // Freed whenever the server handed back a buffer, whether or not the call reported Success.
  if (data) XFree(data);
}

}  // namespace

// display_ stays null when the server cannot be reached; connected() reports that.
XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler is set even when the connection failed, and it stays in force for the whole
  // process, also after this client is gone.
  XSetErrorHandler(ignore_error);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

// Only the EWMH UTF-8 title is read, so a window that sets only the older WM_NAME reads as an
// empty title.
std::string XClient::title_of(Window window) {
  std::string title;
  read_property(display_, window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False), 1024,
                [&](const unsigned char* data, int, unsigned long count) {
                  // With 8-bit items `count` is the byte count; 1024 units allow up to 4096 bytes,
                  // and a longer title is cut there.
                  title.assign(reinterpret_cast<const char*>(data), count);
                });
  return title;
}

bool XClient::is_shown(Window window) {
  XWindowAttributes attributes;
  // IsViewable needs the window and all its ancestors mapped; a failed query on a window that is
  // gone reads as not shown.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

bool XClient::is_popup_menu(Window window) {
  const Atom popup_menu = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  bool popup = false;
  read_property(display_, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16,
                [&](const unsigned char* data, int format, unsigned long count) {
                  if (format != 32) return;
                  // Xlib returns 32-bit property items as an array of longs, which is the width of
                  // Atom, so the data can be read as atoms directly.
                  const auto* atoms = reinterpret_cast<const Atom*>(data);
                  for (unsigned long i = 0; i < count && !popup; ++i)
                    popup = atoms[i] == popup_menu;
                });
  return popup;
}

template <typename Wanted>
Window XClient::wait_for(Wanted wanted, std::chrono::milliseconds limit) {
  if (!display_) return 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {  // looks at least once, also with no time to wait
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && !found; ++i) {
        if (wanted(children[i])) found = children[i];
      }
    }
    if (children) XFree(children);
    if (found) return found;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    // At one look per 100 ms, a 250 ms limit gives looks at about 0, 100, 200 and 300 ms (four in
    // all), and a window that appears is seen up to about 100 ms late.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

Window XClient::wait_for_window(const std::string& title, std::chrono::milliseconds limit) {
  // The title is compared first, so the map state is queried only for windows whose title matches.
  return wait_for([&](Window w) { return title_of(w) == title && is_shown(w); }, limit);
}

Window XClient::wait_for_popup_menu(std::chrono::milliseconds limit) {
  // The map state is checked first, so the type property is read only for shown windows.
  return wait_for([&](Window w) { return is_shown(w) && is_popup_menu(w); }, limit);
}

WindowPlace XClient::place(Window window) {
  XWindowAttributes attributes;
  // An all-zero place means the window could not be queried.
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int left = 0, top = 0;
  Window child;
  // Translating (0,0) to the root gives the window's top-left in screen terms, including its
  // parents' offsets; attributes.x and y would be relative to the parent only.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
  return {left, top, attributes.width, attributes.height};
}

void XClient::request_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  // ICCCM form of the request: data.l[0] names the protocol and l[1] carries the timestamp.
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window; the flush sends it
  // now rather than waiting for a later request.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

}  // namespace vexlune::wx::x11
