#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/secret_store.h"
#include "platform/asset_source.h"
#include "platform/platform.h"
#include "platform/power_probe.h"
#include "util/expected.h"

namespace lf::platform {

// Owns one implementation of the platform layer for the life of the process.
class PlatformHost {
 public:
  virtual ~PlatformHost() = default;
  virtual Platform& platform() = 0;
  // For the system watcher's thread only (see PowerProbe).
  virtual PowerProbe& power_probe() = 0;
  // The desktop's keyring, for the signed-in account's tokens; any thread.
  virtual SecretStore& secret_store() = 0;
};

struct PlatformOptions {
  AssetSource assets;
};

// Connects to the desktop and builds the platform layer; main thread. The error text says why
// it could not (no display, for example).
using PlatformFactory =
    std::function<Expected<std::unique_ptr<PlatformHost>, std::string>(PlatformOptions)>;

}  // namespace lf::platform
