/*
 * Keeps one name per thread in thread-local storage, so no lock is needed; an empty name counts as
 * unset.
 */
#include "startup/thread_name.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace lf {
namespace {

std::string& own_name() {
  thread_local std::string name;
  return name;
}

bool is_initial_thread() {
  // On Linux the initial thread's id equals the process id.
  return ::syscall(SYS_gettid) == ::getpid();
}

}  // namespace

void set_thread_name(std::string name) {
  own_name() = std::move(name);
}

std::string thread_name() {
  if (const std::string& name = own_name(); !name.empty()) return name;
  return is_initial_thread() ? "main" : "unnamed";
}

}  // namespace lf
