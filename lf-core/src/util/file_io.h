#pragma once

// Whole-file reads and writes: atomic replacements that other programs and crashes never see half
// done, plain writes in place, and bounded reads and copies of regular files. Any thread may call
// these; none takes a lock.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "util/expected.h"
#include "util/unique_fd.h"

namespace lf {

using IoResult = Expected<void, std::error_code>;

// Whether a write waits for the bytes to reach the disk before it returns.
enum class Sync { Skip, ToDisk };

struct WriteOptions {
  mode_t mode = 0666;  // of a new file, less the umask; an existing file keeps its own
  Sync sync = Sync::Skip;
};

// Writes every byte to the descriptor, going on after interruptions; the system's error when a
// write fails.
std::error_code write_all(int fd, std::string_view bytes);

// Creates a folder with its missing parents (mode 0777 less the umask); an existing folder is
// no error.
IoResult create_dir_all(const std::filesystem::path& dir);

// The target followed by ".{pid}.{n}.tmp", n from one process-wide counter starting at 1.
std::filesystem::path temp_path_for(const std::filesystem::path& target);

// Writes bytes to a new sibling temporary file, syncs it and renames it over the target. On
// failure the target is as it was and the temporary file is removed.
IoResult write_atomic(const std::filesystem::path& target, std::string_view bytes);
// write_atomic without creating missing parent folders; Sync::Skip leaves the temporary file
// unsynced, for copies whose loss costs little.
IoResult replace_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                             Sync sync = Sync::ToDisk);

// Creates `path` as a new file (it must not exist), writes the bytes and syncs them to disk.
// A failure removes the file again.
IoResult write_new_synced_file(const std::filesystem::path& path, std::string_view bytes);

// Creates or truncates the file and writes the bytes in place; a symbolic link at the path is
// followed. Not atomic: a failure may leave the file partly written.
IoResult write_plain_file(const std::filesystem::path& path, std::string_view bytes,
                          const WriteOptions& options = {});

using RenameFn = std::function<std::error_code(const std::filesystem::path& from,
                                               const std::filesystem::path& to)>;

// Renames over an existing target in one step; a refusal for lack of permission (EACCES,
// EPERM), typically another program holding the file, is retried 7 times, 20 ms apart.
IoResult rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to);
IoResult rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to,
                           const RenameFn& rename);

// What happens to a symbolic link as the last component of a path.
enum class Links { Follow, Refuse };

// Why a regular file could not be opened or read, and the system's error: the open's own
// (ENOENT for a path with a NUL byte, which names another file than it says); EISDIR for a
// folder and EINVAL for any other file that is not regular; EFBIG for one past a bound.
struct FileReadError {
  enum class Kind { Open, NotRegular, TooLarge, Read };
  Kind kind;
  std::error_code code;
};

// A regular file open for reading, and its size when it was opened.
struct RegularFile {
  UniqueFd fd;
  std::uint64_t size = 0;
};

// Opens a regular file for reading. The open never blocks, so a fifo or a device in its place
// never stalls the caller, and the descriptor itself is checked: nothing but a regular file is
// given. The descriptor then blocks as usual. A refused link is an Open failure (ELOOP).
Expected<RegularFile, FileReadError> open_regular_file(const std::filesystem::path& path,
                                                       Links links = Links::Follow);

// The whole content of a regular file of at most max_bytes, opened as open_regular_file does.
// Bytes, not text: the caller checks any encoding.
Expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes,
                                                       Links links = Links::Follow);

// The bound of the whole-file text reads below.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{256} << 20;

// The whole file as UTF-8 text, read as read_regular_file does, of at most kMaxTextFileBytes;
// the error is FileReadError's code. A permission refusal is retried, 5 reads 15 ms apart. Text
// that is not valid UTF-8 is the error std::errc::illegal_byte_sequence.
Expected<std::string, std::error_code> read_text_with_retry(const std::filesystem::path& path);

// One read of the whole file as UTF-8 text, without retries.
Expected<std::string, std::error_code> read_text_once(const std::filesystem::path& path);

// Copies a regular file, opened as open_regular_file does, to `to`, a new file (it must not
// exist) with the source's permission bits. A failure removes `to` again, unless it was there.
IoResult copy_regular_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace lf
