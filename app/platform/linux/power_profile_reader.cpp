/*
 * Finds the active power profile with a blocking D-Bus property read, under one deadline fixed
 * when the call starts. power_saver_active drops a connection that has closed, opens another when
 * it holds none, then asks the service names in order until one gives a string. A failed step
 * comes back as an empty value and ends as false. The connection is kept between calls, so later
 * ones normally skip connecting.
 */
#include "platform/linux/power_profile_reader.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::linux_desktop {

namespace {

using gtk::GCharPtr;
using gtk::GErrorPtr;
using gtk::GObjectPtr;
using Clock = std::chrono::steady_clock;

struct ProfileService {
  const char* name;
  const char* path;
};

// The daemon's older name first: current releases answer on both.
constexpr std::array<ProfileService, 2> profile_services{{
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
}};

// Rounds down and stops at zero: 250.9 ms left gives 250, a deadline already passed gives 0. A -1
// would ask a D-Bus call for its default time-out, and as a guint timer interval it would be
// enormous.
int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::optional<std::string> resolve_address(const std::optional<std::string>& configured) {
  if (configured) return configured;
  GError* raw_error = nullptr;
  // Only the address is looked up here. Connecting to it directly gives a connection nobody else
  // shares, so the destructor can close it without cutting off other users of the system bus.
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!address) return std::nullopt;
  return std::string(address.get());
}

// Lives on the stack of connect_before, which does not return until done is set, so the pointer
// given to the callback stays valid.
struct PendingConnect {
  GObjectPtr<GDBusConnection> connection;
  bool done = false;
};

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
  auto& pending = *static_cast<PendingConnect*>(data);
  // Gives null on failure, cancellation included; done is set either way, so the waiting loop
  // always learns of the end.
  pending.connection.reset(g_dbus_connection_new_for_address_finish(result, nullptr));
  pending.done = true;
}

gboolean cancel_connect(gpointer cancellable) {
  // Cancelling does not end the wait by itself: the connect then finishes with an error and still
  // reaches on_connected.
  g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
  return G_SOURCE_REMOVE;
}

// The synchronous constructor has no time-out (authentication and the bus greeting wait as
// long as the peer likes), so connect asynchronously on a private context and cancel at the
// deadline.
GObjectPtr<GDBusConnection> connect_before(const std::string& address, Clock::time_point deadline) {
  GMainContext* context = g_main_context_new();
  // An asynchronous call reports to the context that is thread-default when it starts, so this
  // must come before the connect. Sources of the program's main loop are not run while we wait.
  g_main_context_push_thread_default(context);
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  PendingConnect pending;
  const auto flags =
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  g_dbus_connection_new_for_address(address.c_str(), flags, nullptr, cancellable.get(),
                                    on_connected, &pending);
  GSource* timer = g_timeout_source_new(static_cast<guint>(milliseconds_left(deadline)));
  g_source_set_callback(timer, cancel_connect, cancellable.get(), nullptr);
  g_source_attach(timer, context);
  // Waits for the callback even after the time-out has fired, because the running operation still
  // holds the address of pending.
  while (!pending.done)
    g_main_context_iteration(context, TRUE);
  // The timer has already removed itself if it fired; destroying it again is harmless, and the
  // unref drops our own reference.
  g_source_destroy(timer);
  g_source_unref(timer);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return std::move(pending.connection);
}

std::optional<std::string> active_profile(GDBusConnection* connection,
                                          const ProfileService& service,
                                          Clock::time_point deadline) {
  const int timeout_ms = milliseconds_left(deadline);
  // What connecting and the previous service used up is gone: of 400 ms, 150 spent connecting
  // leave 250 for the first service.
  if (timeout_ms <= 0) return std::nullopt;
  GError* raw_error = nullptr;
  // Get answers with a variant inside a tuple, and a reply of another shape becomes an error.
  // NO_AUTO_START keeps a mere question from launching the daemon.
  GVariant* raw_reply = g_dbus_connection_call_sync(
      connection, service.name, service.path, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", service.name, "ActiveProfile"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, nullptr, &raw_error);
  GErrorPtr error(raw_error);
  if (!raw_reply) return std::nullopt;
  std::unique_ptr<GVariant, decltype(&g_variant_unref)> reply(raw_reply, g_variant_unref);
  GVariant* raw_value = nullptr;
  g_variant_get(reply.get(), "(v)", &raw_value);
  std::unique_ptr<GVariant, decltype(&g_variant_unref)> value(raw_value, g_variant_unref);
  // "(v)" says nothing about what the variant holds, and g_variant_get_string needs a string.
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) return std::nullopt;
  return std::string(g_variant_get_string(value.get(), nullptr));
}

}  // namespace

struct PowerProfileReader::Connection {
  GObjectPtr<GDBusConnection> bus;
};

PowerProfileReader::PowerProfileReader(std::optional<std::string> bus_address,
                                       std::chrono::milliseconds timeout)
    : bus_address_(std::move(bus_address)), timeout_(timeout) {}

PowerProfileReader::~PowerProfileReader() {
  if (connection_ && connection_->bus)
    g_dbus_connection_close_sync(connection_->bus.get(), nullptr, nullptr);
}

bool PowerProfileReader::power_saver_active() {
  const auto deadline = Clock::now() + timeout_;
  // A closed connection never reopens. One that merely timed out is kept for the next call.
  if (connection_ && g_dbus_connection_is_closed(connection_->bus.get())) connection_.reset();
  if (!connection_) {
    const auto address = resolve_address(bus_address_);
    if (!address) return false;
    auto bus = connect_before(*address, deadline);
    if (!bus) return false;
    // Stored only once connected, so bus is non-null whenever connection_ is set; the closed check
    // above relies on it.
    connection_ = std::make_unique<Connection>(Connection{std::move(bus)});
  }
  for (const auto& service : profile_services) {
    if (const auto profile = active_profile(connection_->bus.get(), service, deadline)) {
      // The first service to answer decides, whatever its profile; the next is asked only after a
      // failure.
      return *profile == "power-saver";
    }
  }
  return false;
}

}  // namespace lf::platform::linux_desktop
