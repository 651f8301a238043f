#include "platform/tasks.hpp"

#include <thread>

namespace bl::platform {

void spawn_task(std::function<void()> task) { std::thread(std::move(task)).detach(); }

}  // namespace bl::platform
