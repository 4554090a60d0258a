/*
 * Converts a package manifest to and from JSON text, driven by the member list in
 * LfpManifest::fields.
 */
#include "library/lfp_manifest.h"

#include "json/codec.h"

namespace lf {

json::Result<LfpManifest> LfpManifest::from_json_text(std::string_view text) {
  return json::from_text<LfpManifest>(text);
}

json::Result<std::string> write_manifest_json(const LfpManifest& manifest) {
  return json::to_text(manifest, json::Layout::Pretty);
}

}  // namespace lf
