/*
 * Keeps windows in memory, records what is done to them and passes page calls on. The window
 * system owns the windows, and the pointers it hands out are valid until the window is removed. A
 * user's close request asks the close handler first, while close() on a window removes it
 * directly. Host calls are answered here when host services were supplied; other calls go to the
 * IPC handler.
 */
#include "platform/headless/headless_window_system.h"

#include <algorithm>
#include <utility>

namespace lf::platform::headless {

// The starting visibility is read from the stored spec_, which is initialized first, because the
// parameter has been moved from by then.
HeadlessWindow::HeadlessWindow(WindowSpec spec, std::function<void(HeadlessWindow&)> on_close)
    : spec_(std::move(spec)), on_close_(std::move(on_close)), visible_(spec_.visible) {}

void HeadlessWindow::show() {
  visible_ = true;
  history_.emplace_back("show");
}

void HeadlessWindow::hide() {
  visible_ = false;
  focused_ = false;
  history_.emplace_back("hide");
}

void HeadlessWindow::unminimize() {
  minimized_ = false;
  history_.emplace_back("unminimize");
}

void HeadlessWindow::focus() {
  focused_ = true;
  history_.emplace_back("focus");
}

void HeadlessWindow::close() {
  // For windows made by the window system this callback erases the owning pointer, so the object
  // is destroyed and no member may be used afterwards.
  on_close_(*this);
}

HeadlessWindowSystem::HeadlessWindowSystem(Dialogs& dialogs, Opener& opener, MainLoop& loop) {
  host_services_.emplace(HostServices{
      .dialogs = dialogs,
      .opener = opener,
      .close_later =
          [this, &loop](const std::string& label) {
            // Captures the label and not a window pointer, since the window may be gone when the
            // task runs; request_close() then finds nothing and returns.
            loop.post([this, label] { request_close(label); });
          },
  });
}

Window* HeadlessWindowSystem::create_window(const WindowSpec& spec) {
  // Labels are the lookup key, so an empty or already used one is refused with null.
  if (spec.label.empty() || find(spec.label)) return nullptr;
  auto window =
      std::make_unique<HeadlessWindow>(spec, [this](HeadlessWindow& closed) { remove(closed); });
  windows_.push_back(std::move(window));
  // The vector may grow and move its unique pointers, but the windows stay in place, so this raw
  // pointer remains usable.
  return windows_.back().get();
}

HeadlessWindow* HeadlessWindowSystem::find(const std::string& label) {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->label() == label; });
  return it == windows_.end() ? nullptr : it->get();
}

Window* HeadlessWindowSystem::find_window(const std::string& label) {
  return find(label);
}

// A snapshot: windows created later are missing, and pointers to windows removed later dangle.
std::vector<Window*> HeadlessWindowSystem::windows() {
  std::vector<Window*> all;
  for (auto& window : windows_)
    all.push_back(window.get());
  return all;
}

void HeadlessWindowSystem::emit_event(const std::string& event, const std::string& payload_json) {
  emitted_.push_back({event, payload_json});
}

void HeadlessWindowSystem::request_close(const std::string& label) {
  HeadlessWindow* window = find(label);
  if (!window) return;
  // Without a handler the window closes; otherwise it closes if the handler returns true.
  if (!close_handler_ || close_handler_(*window)) remove(*window);
}

bool HeadlessWindowSystem::deliver(IpcCall call) {
  if (host_services_ && is_host_call(call.command)) {
    // Looked up before the call is moved into the next function, which takes its label along.
    std::optional<HostCaller> caller = caller_of(call.window_label);
    answer_host_call(std::move(call), caller, *host_services_);
    return true;
  }
  if (!ipc_handler_) return false;
  ipc_handler_(std::move(call));
  return true;
}

std::optional<HostCaller> HeadlessWindowSystem::caller_of(const std::string& label) {
  HeadlessWindow* window = find(label);
  if (!window) return std::nullopt;
  return HostCaller{.window = *window, .kind = window->spec().kind};
}

void HeadlessWindowSystem::remove(HeadlessWindow& window) {
  // Compares addresses and not labels, so exactly the given object is erased and destroyed.
  std::erase_if(windows_, [&](const auto& w) { return w.get() == &window; });
}

}  // namespace lf::platform::headless
