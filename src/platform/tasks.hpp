// The task runtime of the asynchronous commands: every task runs on a thread of its own, so a
// task that waits (dialog, process, network) never holds up another.
#pragma once

#include <functional>

namespace bl::platform {

// Starts `task` on a new detached thread. Throws std::system_error when no thread can be made.
void spawn_task(std::function<void()> task);

}  // namespace bl::platform
