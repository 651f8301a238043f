#include <glib.h>

#include "platform/main_thread.hpp"

namespace bl::platform {

void post_to_main(std::function<void()> work) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace bl::platform
