// Starting outside programs. Programs always get an argument vector; no shell text is ever
// built from a path or a name.
//
//   // A tool whose result the host needs (Exomizer, c1541): wait for it, keep its output.
//   auto run = bl::platform::run_to_completion("/opt/exomizer", {"sfx", "sys", "-o", out, in});
//   if (!run.finished) return "spawn failed: " + run.error;
//   if (run.finished->exit_code != 0) ... run.finished->err / run.finished->out (raw bytes)
//
//   // A program the user works with (VICE, RetroDebugger): start it on its own and go on.
//   if (auto error = bl::platform::start_detached(vice_path, {prg_path})) return *error;
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bl::platform {

struct ProcessExit {
  std::optional<int> exit_code;  // nothing when a signal ended the process
  std::string out;               // everything it wrote to standard output (raw bytes)
  std::string err;               // everything it wrote to standard error (raw bytes)
};

struct RunResult {
  std::optional<ProcessExit> finished;  // set when the program was started and has ended
  std::string error;                    // os_error_text of the failed start otherwise
};

// Starts `program` (a path; not looked up in PATH) with `args` (without the program name),
// standard input from /dev/null, standard output and error captured through pipes, and waits
// until it exits. Safe to call from several threads at once.
RunResult run_to_completion(const std::string& program, const std::vector<std::string>& args);

// Why `program` cannot be started ("cannot start PATH: REASON": missing, not a regular file, not
// executable), or nothing.
std::optional<std::string> executable_problem(const std::string& program);

// Starts `program` with `args` (an argument vector, no shell) in a new session, with standard
// input, output and error on /dev/null, and does not wait for it. Checks first that `program` is
// a regular, executable file. Returns the error text when the check or the start fails (a script
// whose interpreter is missing fails here: "cannot start PATH: No such file or directory (os
// error 2)"), nothing when the program was started.
std::optional<std::string> start_detached(const std::string& program, const std::vector<std::string>& args);

// Gives the memory this process's allocator holds free (in every thread's arena) back to the
// system, after work that used much of it for a while (a tune's samples passed to the page).
void give_back_free_memory();

}  // namespace bl::platform
