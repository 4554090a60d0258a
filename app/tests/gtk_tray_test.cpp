/*
 * Runs the tray against a private X server and session bus, with a fake watcher in the panel's
 * place. The watcher answers on its own thread, while the tray's objects are served by the default
 * main context on the test's thread, so waits have to keep that context running instead of
 * blocking. The tests cover building without a watcher, then the whole path: the item registers, a
 * client connection reads its menu over the bus, and a click sent to the menu comes back through
 * the tray's handler.
 */
#include "platform/gtk/gtk_tray.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/tray_menu.h"
#include "support/probe_servers.h"

namespace lf::platform::gtk {
namespace {

using namespace std::chrono_literals;
using testing::ChildServer;
using testing::PrivateBus;

// Used both as the bus name to own and to look up the interface in the XML below, so the two must
// agree.
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";

// GDBus checks incoming calls and property reads against this description before it runs the
// handlers, so a member must be listed here to be answered.
constexpr const char* watcher_xml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)";

// Runs the default main context until `done` holds or the time is up.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  // `done` is tested before the clock, so a condition that already holds returns true without
  // running the context. A `done` that stays false makes this a plain way to run the context for a
  // fixed time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The iteration does not block, which keeps the deadline in force when no event arrives. The
    // short sleep keeps an idle wait from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The panel's side of the tray protocol on a thread of its own: owns the watcher name and
// records the items that register.
class FakeStatusNotifierWatcher {
 public:
  // `sender` is the connection name that later calls are addressed to. `service` is the text the
  // item passed, which can be an object path.
  struct Registration {
    std::string sender;
    std::string service;
  };

  explicit FakeStatusNotifierWatcher(const std::string& address) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // GDBus delivers calls for an object to the context that was the thread default when the
    // object was registered. The push must therefore come before the registration, or the handlers
    // would run on the test's default context instead of this watcher's thread.
    g_main_context_push_thread_default(context_);
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    node_ = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
    static const GDBusInterfaceVTable vtable{
        &FakeStatusNotifierWatcher::on_call, &FakeStatusNotifierWatcher::on_get, nullptr, {}};
    // The object is in place before the name is requested, so whoever sees the name appear can
    // already call it.
    g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher",
                                      g_dbus_node_info_lookup_interface(node_, kWatcherName),
                                      &vtable, this, nullptr, nullptr);
    // Waits for the bus to answer, so the name request is settled when the constructor returns and
    // a tray can be built right after. GDBus does its socket work on a thread of its own, so this
    // needs no running loop.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kWatcherName, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    g_main_context_pop_thread_default(context_);
    // A thread-default context belongs to the thread that pushed it, so the constructor's push is
    // undone above and the new thread makes its own.
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
  }

  ~FakeStatusNotifierWatcher() {
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    // The thread uses the loop, context and connection until it ends, so the join must come before
    // they are released.
    thread_.join();
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  // Gives a copy made under the lock, because the watcher's thread may add an entry while the test
  // is polling.
  std::vector<Registration> registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
  }

 private:
  static void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self) {
    auto& watcher = *static_cast<FakeStatusNotifierWatcher*>(self);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
      const gchar* service = nullptr;
      // `&s` borrows the text from `parameters`; the push below copies it into the record, which
      // outlives the call.
      g_variant_get(parameters, "(&s)", &service);
      std::lock_guard lock(watcher.mutex_);
      watcher.registrations_.push_back({sender, service});
    }
    // Both register methods get an empty reply, but host registrations are not recorded.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* property, GError**, gpointer) {
    const std::string_view name(property);
    // Says that a panel is present, which an item looks for besides the watcher itself. The item
    // list below stays empty even after a registration; tests read `registrations()` instead.
    if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    return g_variant_new_strv(nullptr, 0);
  }

  // Guards `registrations_`. The remaining members are set before the thread starts.
  mutable std::mutex mutex_;
  std::vector<Registration> registrations_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  std::thread thread_;
};

// One Xvfb and one private session bus for the whole process: GTK opens its display once and
// GIO keeps the first session bus it connects to.
class TrayDesktop {
 public:
  // The servers start on the first call. Later calls get the same object, so a failed start is not
  // retried and its `problem` stays set.
  static TrayDesktop& get() {
    static TrayDesktop desktop;
    return desktop;
  }

  // Empty when the desktop is ready; otherwise the reason for skipping, and `bus_address` may then
  // be empty.
  std::optional<std::string> problem;
  std::string bus_address;

 private:
  TrayDesktop() {
    // With `-displayfd 3` the server picks a free display number and writes it to descriptor 3; a
    // 7 becomes `:7` in DISPLAY below. `-noreset` keeps the server from resetting when its last
    // client leaves.
    const auto display = x_server_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    if (!display) {
      problem = "Xvfb could not be started";
      return;
    }
    if (!bus_.address()) {
      problem = "dbus-daemon could not be started";
      return;
    }
    // The variables must be set before GTK starts, since it reads DISPLAY while opening the
    // display, and GIO takes the bus address when it first connects. The last two keep the
    // accessibility bridge out of the process.
    bus_address = *bus_.address();
    ::setenv("DISPLAY", (":" + *display).c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address.c_str(), 1);
    ::setenv("GTK_A11Y", "none", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // The checking form returns false where `gtk_init` would end the process, so a missing display
    // becomes a skip.
    if (!gtk_init_check(nullptr, nullptr)) problem = "GTK could not open the display";
  }

  ChildServer x_server_;
  PrivateBus bus_;
};

class GtkTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in `SetUp` also keeps the test body from running, so the bodies can rely on a working
    // display and bus.
    if (TrayDesktop::get().problem) GTEST_SKIP() << *TrayDesktop::get().problem;
  }
};

// A call from a connection of the test's own, answered while the main context runs (the
// tray's objects are served there).
class BusClient {
 public:
  BusClient()
      : connection_(g_dbus_connection_new_for_address_sync(
            TrayDesktop::get().bus_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr)) {}
  ~BusClient() {
    if (connection_) g_object_unref(connection_);
  }

  // The reply, or none with the error text in `error`.
  GVariant* call(const std::string& name, const std::string& path, const char* interface,
                 const char* method, GVariant* parameters, std::string& error) {
    struct Pending {
      bool done = false;
      GVariant* reply = nullptr;
      std::string error;
    } pending;
    // Must be asynchronous: a synchronous call would block the thread that has to produce the
    // tray's answer, and would run into its own timeout.
    g_dbus_connection_call(
        connection_, name.c_str(), path.c_str(), interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto& pending = *static_cast<Pending*>(data);
          GError* failure = nullptr;
          pending.reply =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
          if (failure) {
            pending.error = failure->message;
            g_error_free(failure);
          }
          pending.done = true;
        },
        &pending);
    // The call gives up after 5 s and the pump after 10 s, so an unanswered call normally ends in
    // the callback, with an error, while `pending` is still in scope.
    pump_until([&] { return pending.done; }, 10s);
    error = pending.error;
    // The caller owns the reply and must unref it; it is null when the call failed.
    return pending.reply;
  }

 private:
  GDBusConnection* connection_;
};

// One entry of the exported menu: "label", "-" for a separator; submenu entries follow their
// parent indented by two spaces.
struct ExportedMenu {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, int>> ids;  // label and exported id of each plain item
};

// Walks the tree depth first. The root is passed in at depth -1, so it adds no line of its own and
// its children start at depth 0; an entry in a submenu is at depth 1 and gets two spaces.
void read_layout(GVariant* node, int depth, ExportedMenu& menu) {
  gint32 id = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
  if (depth >= 0) {
    const gchar* type = nullptr;
    const gchar* label = nullptr;
    // A lookup leaves the pointer null when the key is absent, hence the null checks below. The
    // strings are borrowed from `properties`, so that is released last.
    g_variant_lookup(properties, "type", "&s", &type);
    g_variant_lookup(properties, "label", "&s", &label);
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (type && std::string_view(type) == "separator") {
      menu.lines.push_back(indent + "-");
    } else {
      menu.lines.push_back(indent + (label ? label : "<no label>"));
      // An entry with children opens a submenu and is left out, so `ids` holds just what can be
      // clicked.
      if (g_variant_n_children(children) == 0) menu.ids.emplace_back(label ? label : "", id);
    }
  }
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* child = g_variant_get_child_value(children, i);
    // Children arrive wrapped in a variant, which has to be opened before its fields can be read.
    GVariant* inner = g_variant_get_variant(child);
    read_layout(inner, depth + 1, menu);
    g_variant_unref(inner);
    g_variant_unref(child);
  }
  g_variant_unref(properties);
  g_variant_unref(children);
}

TEST_F(GtkTrayTest, WithoutAStatusNotifierHostNothingIsBuilt) {
  // ayatana itself gives an indicator here all the same, one that never connects: it waits
  // for a watcher to appear. The tray asks the bus first and reports that no panel shows it.
  AppIndicator* bare = app_indicator_new("lf-bare-indicator", "preferences-desktop-wallpaper",
                                         APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  ASSERT_NE(bare, nullptr);
  app_indicator_set_status(bare, APP_INDICATOR_STATUS_ACTIVE);
  pump_until([] { return false; }, 300ms);
  // Starts as TRUE, so the check below fails if the property was not read.
  gboolean connected = TRUE;
  g_object_get(bare, "connected", &connected, nullptr);
  EXPECT_FALSE(connected);
  g_object_unref(bare);

  GtkTray tray;
  int events = 0;
  EXPECT_FALSE(tray.build(lf::tray_spec(), [&](const std::string&) { ++events; }));
  EXPECT_FALSE(tray.build(lf::tray_spec(), [&](const std::string&) { ++events; }))
      << "a later attempt without a host fails the same way";
  // Gives a late event time to arrive before the count is checked.
  pump_until([] { return false; }, 200ms);
  EXPECT_EQ(events, 0);
}

TEST_F(GtkTrayTest, RegistersWithTheWatcherAndExportsTheMenu) {
  // Has to exist before the tray is built, as the build fails when no watcher is on the bus.
  FakeStatusNotifierWatcher watcher(TrayDesktop::get().bus_address);
  std::vector<std::string> events;
  GtkTray tray;
  ASSERT_TRUE(tray.build(lf::tray_spec(), [&](const std::string& id) { events.push_back(id); }));
  EXPECT_FALSE(tray.build(lf::tray_spec(), [](const std::string&) {})) << "built only once";

  ASSERT_TRUE(pump_until([&] { return !watcher.registrations().empty(); }))
      << "the item never registered with the watcher";
  const auto registration = watcher.registrations().front();
  // A service that starts with a slash is itself the object path; any other text is a bus name,
  // and the item then sits at the conventional path.
  const std::string item_path =
      registration.service.starts_with('/') ? registration.service : "/StatusNotifierItem";

  BusClient client;
  std::string error;
  GVariant* id_reply =
      client.call(registration.sender, item_path, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Id"), error);
  ASSERT_NE(id_reply, nullptr) << error;
  GVariant* id_value = nullptr;
  g_variant_get(id_reply, "(v)", &id_value);
  EXPECT_STREQ(g_variant_get_string(id_value, nullptr), "lumiframe-tray");
  g_variant_unref(id_value);
  g_variant_unref(id_reply);

  GVariant* menu_reply =
      client.call(registration.sender, item_path, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), error);
  ASSERT_NE(menu_reply, nullptr) << error;
  GVariant* menu_value = nullptr;
  g_variant_get(menu_reply, "(v)", &menu_value);
  // Copied into a string because the value that holds the text is released next.
  const std::string menu_path = g_variant_get_string(menu_value, nullptr);
  g_variant_unref(menu_value);
  g_variant_unref(menu_reply);

  const gchar* wanted[] = {"type", "label", nullptr};
  // Parent 0 is the root and depth -1 asks for the whole tree, so one call brings the submenu too.
  // The names limit the properties returned for each entry.
  GVariant* layout_reply = client.call(registration.sender, menu_path, "com.canonical.dbusmenu",
                                       "GetLayout", g_variant_new("(ii^as)", 0, -1, wanted), error);
  ASSERT_NE(layout_reply, nullptr) << error;
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(layout_reply, "(u@(ia{sv}av))", &revision, &root);
  ExportedMenu menu;
  read_layout(root, -1, menu);
  g_variant_unref(root);
  g_variant_unref(layout_reply);

  EXPECT_EQ(menu.lines,
            (std::vector<std::string>{"打开 Lumiframe", "下一张壁纸", "随机换一张",
                                      "暂停 / 继续壁纸", "暂停一段时间", "  15 分钟", "  30 分钟",
                                      "  1 小时", "  2 小时", "-", "退出 Lumiframe"}));

  // A click in the panel's menu reaches the handler with the entry's own id.
  for (const auto& [label, expected_id] : std::vector<std::pair<std::string, std::string>>{
           {"随机换一张", "random"}, {"30 分钟", "pause_for_30"}, {"退出 Lumiframe", "quit"}}) {
    // The exported numbers are assigned at run time, so the click looks its number up by label.
    const auto exported = std::find_if(menu.ids.begin(), menu.ids.end(),
                                       [&](const auto& entry) { return entry.first == label; });
    ASSERT_NE(exported, menu.ids.end()) << label;
    // Drops earlier events, so the comparison below covers this click alone.
    events.clear();
    GVariant* clicked = client.call(
        registration.sender, menu_path, "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", exported->second, "clicked", g_variant_new_int32(0), 0u), error);
    ASSERT_NE(clicked, nullptr) << label << ": " << error;
    g_variant_unref(clicked);
    // The reply shows that the click was received, not that the handler has run, so the event is
    // awaited separately.
    EXPECT_TRUE(pump_until([&] { return !events.empty(); })) << label;
    EXPECT_EQ(events, std::vector<std::string>{expected_id}) << label;
  }
}

}  // namespace
}  // namespace lf::platform::gtk
