#pragma once

#include <string>

namespace lf {

// Names the calling thread for crash reports. Each thread calls it once, first thing in its top
// function ("main" for the GTK thread).
void set_thread_name(std::string name);

// The calling thread's name: the one it set, else "main" on the process's initial thread, else
// "unnamed".
std::string thread_name();

}  // namespace lf
