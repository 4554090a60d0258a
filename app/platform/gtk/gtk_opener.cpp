/*
 * Opens URIs and paths with the desktop's default application and shows items in the file manager.
 * Paths are turned into file URIs first, since both ways take URIs. Revealing asks the file
 * manager over the session bus and, if that fails, opens the containing folder instead. Failures
 * come back as error text.
 */
#include "platform/gtk/gtk_opener.h"

#include <gio/gio.h>

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {
namespace {

constexpr int kFileManagerTimeoutMs = 3000;

std::string file_uri(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  return uri.get();
}

Expected<void, std::string> launch_default_for_uri(const std::string& uri) {
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error)) return {};
  GErrorPtr error(raw_error);
  return unexpected(std::string(error ? error->message : "no application opens " + uri));
}

bool show_in_file_manager(const std::string& path) {
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", file_uri(path).c_str());
  // The call blocks for up to 3000 ms. An error or a timeout gives no reply, and the caller then
  // falls back to the folder. The floating parameters are consumed by the call, so only the reply
  // is released here.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, nullptr);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::optional<std::string> containing_folder(const std::string& path) {
  // Only the text is cut here: for "/a/b.txt/c" the result is "/a/b.txt", which the directory test
  // then turns down if it is a regular file.
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  if (!g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) return std::nullopt;
  return std::string(folder.get());
}

Expected<void, std::string> GtkOpener::open(const std::string& uri_or_path) {
  if (uri_or_path.empty()) return unexpected(std::string("nothing to open"));
  // Text with a scheme passes unchanged. "/tmp/a b" has none, so it goes through file_uri, which
  // also escapes the space as %20.
  GCharPtr scheme(g_uri_parse_scheme(uri_or_path.c_str()));
  return launch_default_for_uri(scheme ? uri_or_path : file_uri(uri_or_path));
}

Expected<void, std::string> GtkOpener::reveal(const std::string& path) {
  if (path.empty()) return unexpected(std::string("nothing to reveal"));
  if (show_in_file_manager(path)) return {};
  const std::optional<std::string> folder = containing_folder(path);
  if (!folder) return unexpected("no folder holds " + path);
  return launch_default_for_uri(file_uri(*folder));
}

}  // namespace lf::platform::gtk
