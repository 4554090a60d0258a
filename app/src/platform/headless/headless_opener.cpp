/*
 * Appends each successful open and reveal to its own list, in call order. While an error is set,
 * both calls return it and record nothing. One mutex guards the error and both lists, and the
 * getters return copies that stay valid after it is released.
 */
#include "platform/headless/headless_opener.h"

#include <utility>

namespace lf::platform {

Expected<void, std::string> HeadlessOpener::open(const std::string& uri_or_path) {
  std::lock_guard lock(mutex_);
  if (error_) return unexpected(*error_);
  opened_.push_back(uri_or_path);
  return {};
}

Expected<void, std::string> HeadlessOpener::reveal(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (error_) return unexpected(*error_);
  revealed_.push_back(path);
  return {};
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

}  // namespace lf::platform
