// Test helper for the window tests under Xvfb: looks at and acts on a top-level X window the
// way a person or a window manager would.
//
//   xwin size TITLE          prints "WIDTH HEIGHT" of the window titled TITLE
//   xwin resize TITLE W H    resizes it
//   xwin close TITLE         sends it a close request (WM_DELETE_WINDOW)
//   xwin minsize TITLE       prints the minimum size it asks the window manager for
//   xwin pixel TITLE X Y     prints the colour at X,Y inside it as RRGGBB
//   xwin shot FILE.png       saves a screenshot of the whole screen
//   xwin list                prints the top-level windows shown, one a line: "0xID WxH TITLE"
//
// TITLE may also be a window id as "xwin list" prints it (0x...), for windows without a title;
// without a window of exactly that title, one whose title begins with TITLE and a space is taken.
//   xwin click TITLE X Y     moves the pointer to X,Y inside it and clicks the left button
//   xwin press TITLE X Y     moves the pointer to X,Y inside it and holds the left button down
//   xwin move TITLE X Y      moves the pointer to X,Y inside it (a held button stays down: a drag)
//   xwin release TITLE       lets the left button go
//   xwin type TITLE TEXT     gives it the keyboard focus and types TEXT (plain ASCII)
//   xwin key TITLE KEYSYM    gives it the keyboard focus and presses one key (Return, Tab, ...);
//                            modifiers held meanwhile go before it: ctrl+z, ctrl+shift+z, alt+x
//
// Clicks and keys go through the XTEST extension, as real input devices would.
// Exits 1 when the window is not found.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo-xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string window_title(Display* d, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

void list_windows(Display* d, Window root) {
  Window r, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, root, &r, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < 2) continue;
    std::printf("0x%lx %dx%d %s\n", children[i], a.width, a.height, window_title(d, children[i]).c_str());
  }
  if (children) XFree(children);
}

// The shown window titled `title`; with `prefix` also one whose title begins with it (a title that
// carries a file name or an unsaved mark after the program's name). A window hidden but not yet
// destroyed (a dialog that has answered) is passed over.
Window find_window(Display* d, Window from, const std::string& title, bool prefix = false) {
  if (title.rfind("0x", 0) == 0) return static_cast<Window>(std::strtoul(title.c_str(), nullptr, 16));
  const std::string own = window_title(d, from);
  XWindowAttributes a;
  const bool shown = XGetWindowAttributes(d, from, &a) && a.map_state == IsViewable;
  if (shown && (own == title || (prefix && own.rfind(title + " ", 0) == 0))) return from;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_window(d, children[i], title, prefix);
  if (children) XFree(children);
  return found;
}

// Gives `w` the keyboard focus, as a window manager does when a person clicks into it.
void focus(Display* d, Window w) {
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
}

// Presses and releases the key of `sym`, with Shift when the symbol is on the shifted level.
bool press(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XSync(d, False);
  return true;
}

// The modifier key of a name in a key chord ("ctrl", "shift", "alt"), or NoSymbol.
KeySym modifier_sym(const std::string& name) {
  if (name == "ctrl") return XK_Control_L;
  if (name == "shift") return XK_Shift_L;
  if (name == "alt") return XK_Alt_L;
  return NoSymbol;
}

// Presses a chord such as "ctrl+shift+z": the modifiers go down, the key is pressed, the
// modifiers come up again in reverse order.
bool press_chord(Display* d, const std::string& chord) {
  std::vector<KeyCode> held;
  std::string rest = chord;
  for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0;) {
    const KeySym mod = modifier_sym(rest.substr(0, plus));
    if (mod == NoSymbol) break;
    held.push_back(XKeysymToKeycode(d, mod));
    rest = rest.substr(plus + 1);
  }
  const KeySym sym = XStringToKeysym(rest.c_str());
  bool ok = sym != NoSymbol;
  for (KeyCode code : held) XTestFakeKeyEvent(d, code, True, CurrentTime);
  if (ok) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    ok = code != 0;
    if (ok) {
      XTestFakeKeyEvent(d, code, True, CurrentTime);
      XTestFakeKeyEvent(d, code, False, CurrentTime);
    }
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
  XSync(d, False);
  return ok;
}

}  // namespace

// A window that goes away while the tree is walked (a tooltip, a closing dialog) is skipped, not
// a fatal X error.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// Waits, with one generous deadline (two minutes), until the server has the pointer at X,Y of
// the root window: each question is a round trip to the server, asked again as soon as the last
// answer comes.
static bool pointer_at(Display* d, Window root, int x, int y) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  do {
    Window root_back, child;
    int rx = -1, ry = -1, wx, wy;
    unsigned mask;
    if (XQueryPointer(d, root, &root_back, &child, &rx, &ry, &wx, &wy, &mask) && rx == x && ry == y) return true;
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_errors);
    list_windows(d, DefaultRootWindow(d));
    XCloseDisplay(d);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: xwin size|resize|close|click|press|move|release|type|key TITLE [ARGS] | xwin shot FILE.png\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xwin: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_errors);
  const std::string verb = argv[1];
  const Window root = DefaultRootWindow(d);
  if (verb == "shot") {
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    cairo_surface_t* s = cairo_xlib_surface_create(d, root, a.visual, a.width, a.height);
    const bool ok = cairo_surface_write_to_png(s, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    XCloseDisplay(d);
    return ok ? 0 : 1;
  }
  Window w = find_window(d, root, argv[2]);
  if (!w) w = find_window(d, root, argv[2], true);
  if (!w) {
    std::fprintf(stderr, "xwin: no window titled %s\n", argv[2]);
    XCloseDisplay(d);
    return 1;
  }
  if (verb == "size") {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    std::printf("%d %d\n", a.width, a.height);
  } else if (verb == "resize" && argc == 5) {
    XResizeWindow(d, w, static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  } else if (verb == "minsize") {
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(d, w, &hints, &supplied);
    std::printf("%d %d\n", (hints.flags & PMinSize) ? hints.min_width : 0, (hints.flags & PMinSize) ? hints.min_height : 0);
  } else if (verb == "pixel" && argc == 5) {
    XImage* image = XGetImage(d, w, std::atoi(argv[3]), std::atoi(argv[4]), 1, 1, AllPlanes, ZPixmap);
    if (!image) return 1;
    std::printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  } else if (verb == "click" && argc == 5) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, root, std::atoi(argv[3]), std::atoi(argv[4]), &x, &y, &child);
    focus(d, w);
    // The pointer arrives first, rests, then the button goes down and up, as with a mouse: a
    // press in the same instant as the move can reach the page before it knows where the pointer is.
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
    usleep(60000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    usleep(30000);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  } else if ((verb == "press" || verb == "move") && argc == 5) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, root, std::atoi(argv[3]), std::atoi(argv[4]), &x, &y, &child);
    if (verb == "press") focus(d, w);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
    // the button goes down once the server has the pointer there (a drag's press must not land
    // where the pointer was before)
    if (!pointer_at(d, root, x, y)) {
      std::fprintf(stderr, "xwin: the pointer did not reach %d,%d\n", x, y);
      return 1;
    }
    if (verb == "press") XTestFakeButtonEvent(d, 1, True, CurrentTime);
  } else if (verb == "release") {
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  } else if (verb == "type" && argc == 4) {
    focus(d, w);
    for (const char* c = argv[3]; *c; ++c) {
      char name[2] = {*c, 0};
      KeySym sym = *c == ' ' ? XK_space : XStringToKeysym(name);
      if (sym == NoSymbol) sym = static_cast<unsigned char>(*c);  // Latin-1 keysyms equal their codes
      if (!press(d, sym)) {
        std::fprintf(stderr, "xwin: no key for '%c'\n", *c);
        XCloseDisplay(d);
        return 1;
      }
    }
  } else if (verb == "key" && argc == 4) {
    focus(d, w);
    const std::string chord = argv[3];
    const KeySym sym = XStringToKeysym(argv[3]);
    const bool ok = chord.find('+') != std::string::npos && chord.size() > 1 ? press_chord(d, chord)
                                                                              : sym != NoSymbol && press(d, sym);
    if (!ok) {
      std::fprintf(stderr, "xwin: no key %s\n", argv[3]);
      XCloseDisplay(d);
      return 1;
    }
  } else if (verb == "close") {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
  } else {
    std::fprintf(stderr, "xwin: unknown request %s\n", verb.c_str());
    XCloseDisplay(d);
    return 2;
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
