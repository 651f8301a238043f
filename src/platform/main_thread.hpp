// Running work on the main thread, which owns the event loop and every window operation.
#pragma once

#include <functional>

namespace bl::platform {

// Runs `work` on the main thread: at once when called there, otherwise from the event loop.
void post_to_main(std::function<void()> work);

// True on the thread that runs the event loop.
bool on_main_thread();

}  // namespace bl::platform
