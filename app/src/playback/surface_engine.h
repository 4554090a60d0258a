#pragma once

#include <memory>

#include "app_handle.h"

namespace lf {

// The wallpaper engine's refresh pass, as the shell sees it.
class SurfaceEngine {
 public:
  virtual ~SurfaceEngine() = default;

  // One pass: loads the configuration, brings the wallpaper windows in line with it and stores
  // its results in the host state. Main thread only; failures are not reported.
  virtual void refresh_wallpaper_surfaces(const AppHandle& app,
                                          const std::shared_ptr<HostStateHandle>& host) = 0;
};

}  // namespace lf
