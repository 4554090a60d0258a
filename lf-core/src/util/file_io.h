#pragma once

// Whole-file reads and writes that other programs and crashes never see half done. Any thread
// may call these; none takes a lock.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "util/expected.h"

namespace lf {

using IoResult = Expected<void, std::error_code>;

// Creates a folder with its missing parents (mode 0777 less the umask); an existing folder is
// no error.
IoResult create_dir_all(const std::filesystem::path& dir);

// The target followed by ".{pid}.{n}.tmp", n from one process-wide counter starting at 1.
std::filesystem::path temp_path_for(const std::filesystem::path& target);

// Writes bytes to a new sibling temporary file, syncs it and renames it over the target. On
// failure the target is as it was and the temporary file is removed.
IoResult write_atomic(const std::filesystem::path& target, std::string_view bytes);
// write_atomic without creating missing parent folders.
IoResult replace_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Creates `path` as a new file (it must not exist), writes the bytes and syncs them to disk.
// A failure removes the file again.
IoResult write_new_synced_file(const std::filesystem::path& path, std::string_view bytes);

using RenameFn = std::function<std::error_code(const std::filesystem::path& from,
                                               const std::filesystem::path& to)>;

// Renames over an existing target in one step; a refusal for lack of permission (EACCES,
// EPERM), typically another program holding the file, is retried 7 times, 20 ms apart.
IoResult rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to);
IoResult rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to,
                           const RenameFn& rename);

// The whole file as UTF-8 text; a permission refusal is retried, 5 reads 15 ms apart. Text
// that is not valid UTF-8 is the error std::errc::illegal_byte_sequence.
Expected<std::string, std::error_code> read_text_with_retry(const std::filesystem::path& path);

// One read of the whole file as UTF-8 text, without retries.
Expected<std::string, std::error_code> read_text_once(const std::filesystem::path& path);

}  // namespace lf
