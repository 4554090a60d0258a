#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/asset_source.h"
#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {

// App scheme: the embedded front end, every page with the content security policy.
void serve_app_asset(WebKitURISchemeRequest* request, const AssetSource& assets);

// Asset scheme: a local file by absolute path. Only our own origin may read it from script.
// The file is opened on a worker thread and the request finished on the main thread; anything
// but a regular file is not found.
void serve_local_file(WebKitURISchemeRequest* request, const AssetSource& assets);

// A local file as the asset scheme serves it: exactly `length` bytes, its size when it was
// opened. Should the file shrink meanwhile, a read fails instead of ending early.
struct LocalFileStream {
  GObjectPtr<GInputStream> stream;
  gint64 length = 0;
};

// The regular file at `path`, links followed, opened without blocking; none for a fifo, a
// device, a socket, a folder or a file that cannot be opened. Any thread.
std::optional<LocalFileStream> open_local_file(const std::string& path);

}  // namespace lf::platform::gtk
