#include "startup_context.h"

#include "percent_encoding.h"

namespace lf {
namespace {

// Asset-scheme paths are "/" followed by the encodeURIComponent form of an absolute path.
std::optional<std::string> decode_local_file_path(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  auto decoded = percent_decode(path.substr(1));
  if (!decoded || !decoded->starts_with('/')) return std::nullopt;
  return decoded;
}

}  // namespace

// TODO(wiring): replace the body with the application context once it exists:
//   auto context = std::make_shared<const AppContext>(build_app_context());
//   return {context, context->main_window,
//           {[context](std::string_view p) { return context->lookup_asset(p); },
//            context->content_security_policy(), decode_asset_path}};
StartupContext build_startup_context() {
  StartupContext startup;
  startup.main_window = {.label = "main",
                         .title = "Lumiframe",
                         .page = "index.html",
                         .kind = platform::WindowKind::Main,
                         .width = 1240,
                         .height = 800,
                         .min_width = 900,
                         .min_height = 620,
                         .placement = {},
                         .visible = true};
  startup.assets.lookup = [](std::string_view) { return std::optional<platform::ServedAsset>(); };
  startup.assets.decode_asset_path = decode_local_file_path;
  return startup;
}

}  // namespace lf
