// The program's start function.
#pragma once

namespace bl::shell {

// Builds the application (window, page, command handler) and runs the event loop until a close
// request or quit_app; returns the exit code (0, or 101 when start-up fails).
int run(int argc, char** argv);

}  // namespace bl::shell
