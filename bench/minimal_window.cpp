// The peer of bench/window-startup.mjs: the least a GTK 3 + WebKitGTK program does to show a page,
// a window of the program's size with a web view showing one line of HTML. It writes
// "load-finished" to standard error when the page has loaded and ends on SIGTERM or when its
// window closes.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal window");
  gtk_window_set_default_size(GTK_WINDOW(window), 1600, 980);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       std::fputs("load-finished\n", stderr);
                       std::fflush(stderr);
                     }
                   }),
                   nullptr);
  g_unix_signal_add(SIGTERM, +[](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><p>One line of text.</p>", "about:blank");
  gtk_main();
  return 0;
}
