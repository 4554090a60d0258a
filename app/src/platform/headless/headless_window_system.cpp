/*
 * Owns the windows in creation order and finds them by label with a linear search, on which
 * create_window relies to keep labels unique. Asking to close a window only consults the handler
 * and removes nothing.
 */
#include "platform/headless/headless_window_system.h"

namespace lf::platform {

Window* HeadlessWindowSystem::create_window(const WindowSpec& spec) {
  if (Window* existing = find_window(spec.label)) return existing;
  // Each window has its own allocation, so pointers handed out earlier stay valid when the vector
  // grows.
  windows_.push_back(std::make_unique<HeadlessWindow>(spec));
  return windows_.back().get();
}

Window* HeadlessWindowSystem::find_window(const std::string& label) {
  return find_headless(label);
}

HeadlessWindow* HeadlessWindowSystem::find_headless(const std::string& label) {
  for (const auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

std::vector<Window*> HeadlessWindowSystem::windows() {
  std::vector<Window*> all;
  all.reserve(windows_.size());
  for (const auto& window : windows_)
    all.push_back(window.get());
  return all;
}

void HeadlessWindowSystem::emit_event(const std::string& event, const std::string& payload_json) {
  events_.push_back(EmittedEvent{event, payload_json});
}

bool HeadlessWindowSystem::request_close(Window& window) {
  return close_handler_ ? close_handler_(window) : true;
}

}  // namespace lf::platform
