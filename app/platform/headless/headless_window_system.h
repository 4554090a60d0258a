#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/host_calls.h"
#include "platform/main_loop.h"
#include "platform/opener.h"
#include "platform/window_system.h"

namespace lf::platform::headless {

// A window that only remembers what was done to it.
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(WindowSpec spec, std::function<void(HeadlessWindow&)> on_close);

  const std::string& label() const override { return spec_.label; }
  void show() override;
  void hide() override;
  bool is_visible() const override { return visible_; }
  void unminimize() override;
  void focus() override;
  void set_fullscreen(bool on) override { fullscreen_ = on; }
  void set_always_on_top(bool on) override { always_on_top_ = on; }
  void set_appearance(std::optional<Appearance> appearance) override {
    appearance_ = appearance;
    appearance_set_ = true;
  }
  void place(const Rect& physical) override { spec_.placement = physical; }
  void evaluate_script(const std::string& script) override { scripts_.push_back(script); }
  void close() override;

  const WindowSpec& spec() const { return spec_; }
  void minimize() { minimized_ = true; }
  bool minimized() const { return minimized_; }
  bool focused() const { return focused_; }
  bool fullscreen() const { return fullscreen_; }
  bool always_on_top() const { return always_on_top_; }
  // The last appearance set; none means "follow the system" once appearance_set() is true.
  std::optional<Appearance> appearance() const { return appearance_; }
  bool appearance_set() const { return appearance_set_; }
  const std::vector<std::string>& scripts() const { return scripts_; }
  // The order in which show, unminimize and focus happened, e.g. {"unminimize", "show"}.
  const std::vector<std::string>& history() const { return history_; }

 private:
  WindowSpec spec_;
  std::function<void(HeadlessWindow&)> on_close_;
  bool visible_ = false;
  bool minimized_ = false;
  bool focused_ = false;
  bool fullscreen_ = false;
  bool always_on_top_ = false;
  std::optional<Appearance> appearance_;
  bool appearance_set_ = false;
  std::vector<std::string> scripts_;
  std::vector<std::string> history_;
};

struct EmittedEvent {
  std::string event;
  std::string payload_json;
  bool operator==(const EmittedEvent&) const = default;
};

class HeadlessWindowSystem final : public WindowSystem {
 public:
  // Without dialogs and an opener every call, the host calls too, goes to the IPC handler.
  HeadlessWindowSystem() = default;
  // Answers the host calls itself as the GTK window system does; close_window closes the
  // window when the loop runs next.
  HeadlessWindowSystem(Dialogs& dialogs, Opener& opener, MainLoop& loop);

  Window* create_window(const WindowSpec& spec) override;
  Window* find_window(const std::string& label) override;
  std::vector<Window*> windows() override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  void set_ipc_handler(IpcHandler handler) override { ipc_handler_ = std::move(handler); }
  void set_close_handler(std::function<bool(Window&)> handler) override {
    close_handler_ = std::move(handler);
  }

  HeadlessWindow* find(const std::string& label);
  const std::vector<EmittedEvent>& emitted() const { return emitted_; }
  // As if the user clicked the window's close button: the close handler decides.
  void request_close(const std::string& label);
  // As if the page of the window named by call.window_label called a command; false when the
  // call is for the IPC handler and none is set. Main thread.
  bool deliver(IpcCall call);

 private:
  void remove(HeadlessWindow& window);
  std::optional<HostCaller> caller_of(const std::string& label);

  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  std::vector<EmittedEvent> emitted_;
  IpcHandler ipc_handler_;
  std::function<bool(Window&)> close_handler_;
  std::optional<HostServices> host_services_;
};

}  // namespace lf::platform::headless
