#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/ipc_call.h"

namespace lf::platform::gtk {

// The "ipc" scheme: POST ipc://localhost/<command> with a JSON body (or raw bytes as
// application/octet-stream). Answered only for our own origin carrying the launch secret; the
// reply is 200 with the JSON value or 400 with the error text. Main thread.
class IpcScheme {
 public:
  // Takes every admitted call with the view that made it; the call's reply may run anywhere.
  using Route = std::function<void(IpcCall, WebKitWebView*)>;

  IpcScheme(std::string launch_secret, Route route);
  void handle(WebKitURISchemeRequest* request);

 private:
  std::string launch_secret_;
  Route route_;
};

}  // namespace lf::platform::gtk
