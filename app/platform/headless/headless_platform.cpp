/*
 * Implements a tray and an opener that record their requests and report success or failure as
 * configured. The opener locks its state in each public method, while the tray uses no lock.
 */
#include "platform/headless/headless_platform.h"

#include <utility>

namespace lf::platform::headless {

bool HeadlessTray::build(const TraySpec& spec, std::function<void(const std::string&)> on_menu) {
  // An unavailable tray keeps neither the spec nor the callback, so choose() goes on returning
  // false.
  if (!available_) return false;
  built_ = spec;
  on_menu_ = std::move(on_menu);
  return true;
}

bool HeadlessTray::choose(const std::string& id) {
  // The id is not looked up in the spec; whatever is passed reaches the callback.
  if (!built_ || !on_menu_) return false;
  on_menu_(id);
  return true;
}

Expected<void, std::string> HeadlessOpener::open(const std::string& uri_or_path) {
  std::lock_guard lock(mutex_);
  // Recorded before the outcome is decided, so failed attempts show up in the list as well.
  opened_.push_back(uri_or_path);
  return outcome();
}

Expected<void, std::string> HeadlessOpener::reveal(const std::string& path) {
  std::lock_guard lock(mutex_);
  revealed_.push_back(path);
  return outcome();
}

void HeadlessOpener::fail_with(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
}

std::vector<std::string> HeadlessOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<std::string> HeadlessOpener::revealed() const {
  std::lock_guard lock(mutex_);
  return revealed_;
}

// Callers must already hold the mutex; locking it again here would deadlock.
Expected<void, std::string> HeadlessOpener::outcome() const {
  if (error_) return unexpected(*error_);
  return {};
}

}  // namespace lf::platform::headless
