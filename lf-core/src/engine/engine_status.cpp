/*
 * Turns a status snapshot into compact JSON through the shared codec.
 */
#include "engine/engine_status.h"

#include "json/codec.h"

namespace lf {

json::Status EngineStatus::serialize(const EngineStatus& status, std::string& out) {
  return json::append_text(out, status, json::Layout::Compact);
}

}  // namespace lf
