#pragma once

#include <memory>

#include "platform/asset_source.h"
#include "platform/window.h"

namespace lf {

struct AppContext;

// What start-up takes from the application context: the main window and what the schemes serve.
struct StartupContext {
  std::shared_ptr<const AppContext> context;  // kept alive for the whole run; may be null
  platform::WindowSpec main_window;
  platform::AssetSource assets;
};

// Builds the application context and derives the rest from it. Runs on the start-up thread;
// throws when the context cannot be built.
StartupContext build_startup_context();

}  // namespace lf
