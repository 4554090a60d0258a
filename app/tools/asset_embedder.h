#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace lf::embed {

// One file of the built front end, ready to be written into the asset table.
struct PackedAsset {
  std::string key;  // "/" + the path relative to the dist folder, '/'-separated
  std::string brotli;
  std::size_t plain_size = 0;
};

// Brotli at its strongest setting (quality 11, largest window).
std::string brotli_compress(std::string_view plain);

// Every regular file under dist, compressed, sorted by key. Fails when dist is not a folder,
// has no index.html, or a file cannot be read.
Expected<std::vector<PackedAsset>, std::string> pack_dist_folder(const std::filesystem::path& dist);

// "'sha256-…'" sources for the inline scripts (no src attribute) of an HTML document, in
// document order, hashed over the text the browser sees (line breaks normalised to LF).
std::vector<std::string> inline_script_hashes(std::string_view html);

// The C++ source defining embedded_assets() and embedded_inline_script_hashes().
std::string table_source(const std::vector<PackedAsset>& assets,
                         const std::vector<std::string>& script_hashes);

// Packs dist and writes the table source to out; out is replaced only when all went well.
Expected<void, std::string> write_asset_table(const std::filesystem::path& dist,
                                              const std::filesystem::path& out);

}  // namespace lf::embed
