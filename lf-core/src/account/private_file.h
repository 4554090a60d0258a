#pragma once

#include <filesystem>
#include <string_view>

#include "util/file_io.h"

namespace lf {

// write_atomic for files only the owner may read: the temporary sibling is created with mode
// 0600 (never through a link), synced, and renamed over the target, so the bytes are never
// readable by others, not even for a moment. Missing parent folders are created. On failure
// the target is as it was and the temporary file is gone.
IoResult write_private_file_atomic(const std::filesystem::path& target, std::string_view bytes);

}  // namespace lf
