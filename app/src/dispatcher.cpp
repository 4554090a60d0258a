/*
 * Reports every call as not found and leaves it untouched.
 */
#include "dispatcher.h"

namespace lf {

bool invoke_handler(const AppHandle&, platform::IpcCall&) { return false; }

}  // namespace lf
