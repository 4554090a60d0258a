#pragma once

// The lighting test: one colour sent once to the configured controller.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "lighting/chroma_client.h"
#include "model/config.h"
#include "model/settings.h"
#include "net/http_request.h"
#include "util/expected.h"

namespace lf {

struct LedSyncOptions {
  ChromaEndpoint chroma;
  std::chrono::milliseconds openrgb_timeout{450};
  HttpLimits http;
};

// Blocks on the network; shares nothing with another test running at the same time.
// `load_config` runs only when no colour is given. Gives the provider's success sentence or
// the error text of the step that failed.
Expected<std::string, std::string> test_led_sync_blocking(
    const LedSyncConfig& config, const std::optional<std::string>& hex_color,
    const std::function<Config()>& load_config, const LedSyncOptions& options = {});

}  // namespace lf
