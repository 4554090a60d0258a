/*
 * Tells whether a full-screen window covers the primary monitor by asking the X server anew on
 * each call. The first call opens the display, and Connection then sets up the error hook, the
 * root window, the RandR check and the atoms that later calls reuse. captured goes from the active
 * window named on the root to that window's state list and then its rectangle, answering false at
 * the first step that fails.
 */
#include "platform/linux/x11_fullscreen_probe.h"

#include <algorithm>
#include <array>
#include <span>

// Standard headers first: Xlibint.h defines min and max macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/Xrandr.h>

namespace lf::platform::linux_desktop {

namespace {

struct Rectangle {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;

  // Shared edges count as covered: a 1920x1080 window at 0,0 covers a monitor of that size and
  // place, but at 1,0 it does not.
  bool covers(const Rectangle& other) const {
    return x <= other.x && y <= other.y && x + width >= other.x + other.width &&
           y + height >= other.y + other.height;
  }
};

// Errors on our connection are answered through the failing call's result; returning non-zero
// here keeps them from the process-wide handler, whose default ends the program.
int swallow_error(Display*, xError*, XExtCodes*, int* ret_code) {
  *ret_code = 0;
  return 1;
}

struct XFreeDeleter {
  void operator()(unsigned char* data) const {
    if (data) XFree(data);
  }
};

// A property of 32-bit items (XLib hands them over as longs), or empty when it can't be read.
class Property {
 public:
  Property(Display* display, Window window, Atom name, Atom type, long max_items) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long bytes_after = 0;
    unsigned char* raw = nullptr;
    // Lengths are in 32-bit units, so max_items is a count of items and a longer property is cut
    // there. False leaves the property in place.
    const int status = XGetWindowProperty(display, window, name, 0, max_items, False, type,
                                          &actual_type, &actual_format, &count, &bytes_after, &raw);
    data_.reset(raw);
    // Success alone is not enough: the call also succeeds for a missing property or another type.
    // In those cases count_ stays 0 and items() is empty.
    if (status == Success && raw && actual_type == type && actual_format == 32) count_ = count;
  }

  std::span<const long> items() const {
    return {reinterpret_cast<const long*>(data_.get()), count_};
  }

 private:
  std::unique_ptr<unsigned char, XFreeDeleter> data_;
  std::size_t count_ = 0;
};

std::optional<Rectangle> window_rectangle(Display* display, Window window) {
  Window root = None;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) {
    return std::nullopt;
  }
  Window child = None;
  // XGetGeometry places the window relative to its parent, which is often the window manager's
  // frame. Translating the window's own 0,0 to the root overwrites x and y with its position on
  // the screen.
  if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
  return Rectangle{x, y, width, height};
}

}  // namespace

struct X11FullscreenProbe::Connection {
  struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };

  explicit Connection(Display* opened) : display(opened) {
    // Registers a client-side extension only to get a per-display error hook. It comes before the
    // requests below, so their errors reach the hook too.
    if (XExtCodes* codes = XAddExtension(opened)) {
      XESetError(opened, codes->extension, swallow_error);
    }
    root = DefaultRootWindow(opened);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs RandR 1.5: 1.4 fails this test, 1.5 and 2.0 pass. The version is asked
    // only if the extension exists.
    has_monitors = XRRQueryExtension(opened, &event_base, &error_base) &&
                   XRRQueryVersion(opened, &major, &minor) &&
                   (major > 1 || (major == 1 && minor >= 5));
    std::array<char*, 3> names{const_cast<char*>("_NET_ACTIVE_WINDOW"),
                               const_cast<char*>("_NET_WM_STATE"),
                               const_cast<char*>("_NET_WM_STATE_FULLSCREEN")};
    std::array<Atom, 3> atoms{};
    // Resolves the three names in one round trip, in the order in which they are read back below.
    // False creates an atom that does not exist yet.
    XInternAtoms(opened, names.data(), names.size(), False, atoms.data());
    active_window = atoms[0];
    wm_state = atoms[1];
    fullscreen = atoms[2];
  }

  // Prefers the monitor marked primary, then the first listed, then the whole screen. In the last
  // case two 1920-wide monitors side by side count as one area 3840 wide, and a window must span
  // both.
  Rectangle primary_monitor() const {
    int count = 0;
    XRRMonitorInfo* monitors =
        has_monitors ? XRRGetMonitors(display.get(), root, True, &count) : nullptr;
    if (monitors && count > 0) {
      const std::span all(monitors, static_cast<std::size_t>(count));
      const auto primary =
          std::find_if(all.begin(), all.end(), [](const XRRMonitorInfo& m) { return m.primary; });
      const XRRMonitorInfo& chosen = primary != all.end() ? *primary : all.front();
      // Copied out before the list is freed, because chosen points into it.
      const Rectangle result{chosen.x, chosen.y, chosen.width, chosen.height};
      XRRFreeMonitors(monitors);
      return result;
    }
    if (monitors) XRRFreeMonitors(monitors);
    const int screen = DefaultScreen(display.get());
    return {0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)};
  }

  bool captured() const {
    Display* d = display.get();
    const Property active(d, root, active_window, XA_WINDOW, 1);
    // The property may exist and hold None, which means that no window is active.
    if (active.items().empty() || active.items().front() == None) return false;
    const auto window = static_cast<Window>(active.items().front());
    const Property state(d, window, wm_state, XA_ATOM, 64);
    const auto items = state.items();
    // The state is a list in no fixed order, so full-screen may stand beside others; the first 64
    // entries are searched.
    if (std::find(items.begin(), items.end(), static_cast<long>(fullscreen)) == items.end()) {
      return false;
    }
    const auto rectangle = window_rectangle(d, window);
    // The state alone does not say which monitor is filled: with the primary at 0,0, a full-screen
    // window at 1920,0 fails the covers test.
    return rectangle && rectangle->covers(primary_monitor());
  }

  std::unique_ptr<Display, CloseDisplay> display;
  Window root = None;
  bool has_monitors = false;
  Atom active_window = None;
  Atom wm_state = None;
  Atom fullscreen = None;
};

X11FullscreenProbe::X11FullscreenProbe(std::optional<std::string> display_name)
    : display_name_(std::move(display_name)) {}

// Defined here, where Connection is complete, because unique_ptr needs the full type to delete it.
X11FullscreenProbe::~X11FullscreenProbe() = default;

bool X11FullscreenProbe::main_display_captured() {
  if (!opened_) {
    // Set before the attempt, so a display that fails to open is not tried again and later calls
    // return false at once.
    opened_ = true;
    if (Display* display = XOpenDisplay(display_name_ ? display_name_->c_str() : nullptr)) {
      connection_ = std::make_unique<Connection>(display);
    }
  }
  return connection_ && connection_->captured();
}

}  // namespace lf::platform::linux_desktop
