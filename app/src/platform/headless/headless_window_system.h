#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"
#include "platform/window_system.h"

namespace lf::platform {

// A window that only remembers what was asked of it.
class HeadlessWindow final : public Window {
 public:
  explicit HeadlessWindow(WindowSpec spec) : spec_(std::move(spec)), visible_(spec_.visible) {}

  const std::string& label() const override { return spec_.label; }
  void show() override { visible_ = true; }
  void hide() override { visible_ = false; }
  bool is_visible() const override { return visible_; }
  void unminimize() override {}
  void focus() override { focused_ = true; }
  void set_fullscreen(bool on) override { fullscreen_ = on; }
  void set_always_on_top(bool on) override { always_on_top_ = on; }
  void set_appearance(std::optional<Appearance> appearance) override {
    appearance_ = appearance;
    appearance_set_ = true;
  }
  void place(const Rect& physical) override { placement_ = physical; }
  void evaluate_script(const std::string& script) override { scripts_.push_back(script); }

  const WindowSpec& spec() const { return spec_; }
  bool fullscreen() const { return fullscreen_; }
  bool always_on_top() const { return always_on_top_; }
  bool focused() const { return focused_; }
  // The last appearance set; none means "follow the system" when appearance_set() is true.
  std::optional<Appearance> appearance() const { return appearance_; }
  bool appearance_set() const { return appearance_set_; }
  const Rect& placement() const { return placement_; }
  const std::vector<std::string>& scripts() const { return scripts_; }

 private:
  WindowSpec spec_;
  bool visible_;
  bool focused_ = false;
  bool fullscreen_ = false;
  bool always_on_top_ = false;
  std::optional<Appearance> appearance_;
  bool appearance_set_ = false;
  Rect placement_ = spec_.placement;
  std::vector<std::string> scripts_;
};

struct EmittedEvent {
  std::string event;
  std::string payload_json;
  bool operator==(const EmittedEvent&) const = default;
};

// Windows kept in memory; events are recorded instead of delivered.
class HeadlessWindowSystem final : public WindowSystem {
 public:
  // A window with a label already in use replaces nothing: the existing one is returned.
  Window* create_window(const WindowSpec& spec) override;
  Window* find_window(const std::string& label) override;
  std::vector<Window*> windows() override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  void set_ipc_handler(IpcHandler handler) override { ipc_handler_ = std::move(handler); }
  void set_close_handler(std::function<bool(Window&)> handler) override {
    close_handler_ = std::move(handler);
  }

  HeadlessWindow* find_headless(const std::string& label);
  const std::vector<EmittedEvent>& events() const { return events_; }
  const IpcHandler& ipc_handler() const { return ipc_handler_; }
  // Asks the close handler, as a click on the close button would; true when the window may
  // close (also without a handler).
  bool request_close(Window& window);

 private:
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  std::vector<EmittedEvent> events_;
  IpcHandler ipc_handler_;
  std::function<bool(Window&)> close_handler_;
};

}  // namespace lf::platform
