/*
 * Builds the application context once and shares it: the lookup function holds its own reference,
 * so assets can be looked up even after the returned struct is gone.
 */
#include "startup/startup_context.h"

#include "assets/app_context.h"
#include "assets/asset_server.h"

namespace lf {

StartupContext build_startup_context() {
  auto context = std::make_shared<const AppContext>(build_app_context());
  return {
      .context = context,
      .main_window = context->main_window,
      .assets = {.lookup = [context](std::string_view path) { return context->lookup_asset(path); },
                 .content_security_policy = context->content_security_policy,
                 .decode_asset_path = decode_asset_path}};
}

}  // namespace lf
