#pragma once

#include <webkit2/webkit2.h>

#include "platform/asset_source.h"

namespace lf::platform::gtk {

// App scheme: the embedded front end, every page with the content security policy.
void serve_app_asset(WebKitURISchemeRequest* request, const AssetSource& assets);

// Asset scheme: a local file by absolute path. Only our own origin may read it from script.
void serve_local_file(WebKitURISchemeRequest* request, const AssetSource& assets);

}  // namespace lf::platform::gtk
