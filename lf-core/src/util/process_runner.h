#pragma once

// Runs an external program as a child process: argv only (no shell), standard input from
// /dev/null, standard output and error captured, and killed when it outlives its deadline.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace lf {

struct ProcessRequest {
  // A name looked up in the search path, or a path when it holds a "/".
  std::string program = {};
  std::vector<std::string> args = {};  // after the program name
  std::chrono::milliseconds timeout{10'000};
  // Folders separated by ":"; none: the environment's PATH, or "/bin:/usr/bin" without one.
  // Empty entries are skipped: the working folder is never searched.
  std::optional<std::string> search_path = std::nullopt;
  // Bytes kept of each output stream; the rest is read and dropped so the child never blocks.
  std::size_t output_limit = std::size_t{1} << 20;
};

struct ProcessResult {
  enum class End {
    Exited,     // exit_code holds the status
    Signalled,  // signal holds the signal that ended it
    TimedOut,   // killed at the deadline, with its process group
  };

  End end = End::Exited;
  int exit_code = 0;
  int signal = 0;
  std::string out;
  std::string err;

  bool succeeded() const { return end == End::Exited && exit_code == 0; }
};

// The full path of a program name in a search path; a name holding "/" is taken as it is
// when it names an executable file. None when nothing executable is found.
std::optional<std::string> find_program(std::string_view program, std::string_view search_path);

// Runs the program to its end or its deadline and blocks meanwhile; callable from any thread.
// Fails, with the reason as text, only when the program is not found or cannot be started.
Expected<ProcessResult, std::string> run_process(const ProcessRequest& request);

}  // namespace lf
