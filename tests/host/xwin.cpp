// Test helper for the window tests under Xvfb: looks at and acts on a top-level X window the
// way a person or a window manager would.
//
//   xwin size TITLE          prints "WIDTH HEIGHT" of the window titled TITLE
//   xwin resize TITLE W H    resizes it
//   xwin close TITLE         sends it a close request (WM_DELETE_WINDOW)
//   xwin minsize TITLE       prints the minimum size it asks the window manager for
//   xwin pixel TITLE X Y     prints the colour at X,Y inside it as RRGGBB
//   xwin shot FILE.png       saves a screenshot of the whole screen
//
// Exits 1 when the window is not found.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

Window find_window(Display* d, Window from, const std::string& title) {
  if (window_title(d, from) == title) return from;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_window(d, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xwin size|resize|close TITLE [W H] | xwin shot FILE.png\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xwin: no display\n");
    return 2;
  }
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
  const Window w = find_window(d, root, argv[2]);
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
