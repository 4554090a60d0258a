#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lf::platform {

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Rect&) const = default;
};

enum class Appearance : std::uint8_t { Dark, Light };

enum class WindowKind : std::uint8_t {
  Main,       // decorated, resizable, takes the focus
  Wallpaper,  // desktop level, below everything, sticky, click-through, no focus, no taskbar
};

struct WindowSpec {
  std::string label;
  std::string title;
  std::string page;  // path and query of the app scheme, e.g. "index.html?mode=wallpaper&monitor=1"
  WindowKind kind = WindowKind::Main;
  std::uint32_t width = 0;  // logical pixels (Main)
  std::uint32_t height = 0;
  std::uint32_t min_width = 0;
  std::uint32_t min_height = 0;
  Rect placement;  // physical pixels (Wallpaper)
  bool visible = true;
};

// A top-level window with one webview. Main thread only; every call is best effort.
class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool is_visible() const = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual void set_always_on_top(bool on) = 0;
  // none: follow the system's appearance.
  virtual void set_appearance(std::optional<Appearance> appearance) = 0;
  virtual void place(const Rect& physical) = 0;
  virtual void evaluate_script(const std::string& script) = 0;
  // Destroys the window without asking the close handler; the pointer dies with it.
  virtual void close() = 0;
};

}  // namespace lf::platform
