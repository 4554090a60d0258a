/*
 * Reads, writes and copies whole files through POSIX descriptors, handing errno back as
 * std::error_code. An atomic write goes to a temporary sibling first and reaches the target only
 * by rename, so a reader of the target sees the old bytes or the new ones. Reads and copies begin
 * with open_regular_file, which checks the open descriptor before any byte is taken from it. The
 * one piece of state shared between calls is the atomic counter behind the temporary names.
 */
#include "util/file_io.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "util/os_error.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr int kRenameRetries = 7;
constexpr auto kRenameRetryDelay = std::chrono::milliseconds(20);
constexpr int kReadAttempts = 5;
constexpr auto kReadRetryDelay = std::chrono::milliseconds(15);
constexpr std::size_t kReadPiece = 65536;

bool is_permission_denied(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

std::atomic<std::uint64_t>& temp_sequence() {
  static std::atomic<std::uint64_t> next{1};
  return next;
}

// Opens for writing with the extra flags, writes the bytes, syncs them when asked and closes.
std::error_code write_whole_file(const fs::path& path, int open_flags, std::string_view bytes,
                                 const WriteOptions& options) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | open_flags, options.mode);
  if (fd < 0) return last_os_error();
  std::error_code ec = write_all(fd, bytes);
  if (!ec && options.sync == Sync::ToDisk && ::fsync(fd) != 0) ec = last_os_error();
  // Closing can report a write error that was held back until then, so its result counts, but an
  // earlier error is the cause and is kept.
  if (::close(fd) != 0 && !ec) ec = last_os_error();
  return ec;
}

// A new file (it must not exist); a failure removes it again.
IoResult write_new_file(const fs::path& path, std::string_view bytes, Sync sync) {
  const std::error_code ec =
      write_whole_file(path, O_CREAT | O_EXCL, bytes, {.mode = 0666, .sync = sync});
  if (ec) {
    ::unlink(path.c_str());
    return unexpected(ec);
  }
  return {};
}

// Appends everything up to the end of the file, or stops once more than max_bytes are in.
std::error_code read_to_end(int fd, std::uint64_t max_bytes, std::string& out) {
  char buffer[kReadPiece];
  // Going on at exactly max_bytes lets the caller tell a full file from one too long. With a bound
  // of 100000, two full pieces give 131072 bytes, the loop stops, and read_regular_file sees the
  // excess.
  while (out.size() <= max_bytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return {};
}

// Copies by read and write, for files sendfile cannot take.
std::error_code copy_bytes_by_read(int in, int out) {
  std::vector<char> buffer(1 << 20);
  while (true) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return last_os_error();
    if (got == 0) return {};
    if (const std::error_code ec = write_all(out, {buffer.data(), static_cast<std::size_t>(got)}))
      return ec;
  }
}

// Everything from the reading position of `in` to its end.
std::error_code copy_bytes(int in, int out) {
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  bool first = true;
  while (true) {
    // The null offset makes sendfile use and advance the file position of `in`, so each round
    // carries on where the last one stopped.
    const ssize_t sent = ::sendfile(out, in, nullptr, kChunk);
    if (sent < 0 && errno == EINTR) continue;
    // Falling back is right only before anything was sent: the position of `in` is then unmoved
    // and the read loop starts at the same byte. The same errors later on are real failures.
    if (sent < 0 && first && (errno == EINVAL || errno == ENOSYS)) {
      return copy_bytes_by_read(in, out);
    }
    if (sent < 0) return last_os_error();
    if (sent == 0) return {};
    first = false;
  }
}

Unexpected<FileReadError> read_failure(FileReadError::Kind kind, std::error_code code) {
  return unexpected(FileReadError{.kind = kind, .code = code});
}

std::error_code os_rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_os_error();
  return {};
}

}  // namespace

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    // A write may take fewer bytes than offered; the rest goes out in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

IoResult create_dir_all(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return unexpected(ec);
  return {};
}

fs::path temp_path_for(const fs::path& target) {
  const std::uint64_t n = temp_sequence().fetch_add(1);
  std::string name = target.native();
  // The second name made for "/a/b" in process 812 is "/a/b.812.2.tmp". Keeping the target's
  // folder keeps the file on the same file system, which rename needs; the pid and counter keep
  // concurrent writers apart.
  name += "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
  return fs::path(std::move(name));
}

IoResult write_new_synced_file(const fs::path& path, std::string_view bytes) {
  return write_new_file(path, bytes, Sync::ToDisk);
}

IoResult write_plain_file(const fs::path& path, std::string_view bytes,
                          const WriteOptions& options) {
  if (const std::error_code ec = write_whole_file(path, O_CREAT | O_TRUNC, bytes, options))
    return unexpected(ec);
  return {};
}

IoResult write_atomic(const fs::path& target, std::string_view bytes) {
  // A bare file name has an empty parent path, for which there is no folder to create.
  if (target.has_parent_path()) LF_TRY(create_dir_all(target.parent_path()));
  return replace_file_atomic(target, bytes);
}

IoResult replace_file_atomic(const fs::path& target, std::string_view bytes, Sync sync) {
  const fs::path temp = temp_path_for(target);
  // The bytes are synced before the rename, when asked, so that a crash cannot leave the new name
  // on a file whose content never reached the disk.
  LF_TRY(write_new_file(temp, bytes, sync));
  if (auto renamed = rename_with_retry(temp, target); !renamed) {
    ::unlink(temp.c_str());
    return renamed;
  }
  return {};
}

IoResult rename_with_retry(const fs::path& from, const fs::path& to) {
  return rename_with_retry(from, to, os_rename);
}

IoResult rename_with_retry(const fs::path& from, const fs::path& to, const RenameFn& rename) {
  for (int retries = 0;; ++retries) {
    const std::error_code ec = rename(from, to);
    if (!ec) return {};
    // The count is of retries, not calls: 7 retries make at most 8 calls with 140 ms of sleep
    // between them. Any other error returns at once, since waiting would not cure it.
    if (!is_permission_denied(ec) || retries >= kRenameRetries) return unexpected(ec);
    std::this_thread::sleep_for(kRenameRetryDelay);
  }
}

Expected<RegularFile, FileReadError> open_regular_file(const fs::path& path, Links links) {
  using Kind = FileReadError::Kind;
  // c_str() ends at the first NUL, so "a\0b" would otherwise open "a".
  if (path.native().find('\0') != std::string::npos)
    return read_failure(Kind::Open, std::make_error_code(std::errc::no_such_file_or_directory));
  const int no_follow = links == Links::Refuse ? O_NOFOLLOW : 0;
  // O_NONBLOCK keeps the open of a fifo without a writer from waiting, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | no_follow));
  if (!fd.valid()) return read_failure(Kind::Open, last_os_error());
  struct stat info {};
  // Asking the descriptor and not the path means that the file checked is the file read, even if
  // the path is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return read_failure(Kind::Open, last_os_error());
  if (S_ISDIR(info.st_mode))
    return read_failure(Kind::NotRegular, std::make_error_code(std::errc::is_a_directory));
  if (!S_ISREG(info.st_mode))
    return read_failure(Kind::NotRegular, std::make_error_code(std::errc::invalid_argument));
  // O_NONBLOCK was wanted for the open alone; the other status flags are put back unchanged.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return read_failure(Kind::Open, last_os_error());
  return RegularFile{.fd = std::move(fd), .size = static_cast<std::uint64_t>(info.st_size)};
}

Expected<std::string, FileReadError> read_regular_file(const fs::path& path,
                                                       std::uint64_t max_bytes, Links links) {
  using Kind = FileReadError::Kind;
  auto file = open_regular_file(path, links);
  if (!file) return unexpected(file.error());
  const auto too_large = std::make_error_code(std::errc::file_too_large);
  // Refusing by the recorded size comes before reserve, so an oversized file costs no large
  // allocation.
  if (file->size > max_bytes) return read_failure(Kind::TooLarge, too_large);

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file->size));
  if (const std::error_code ec = read_to_end(file->fd.get(), max_bytes, bytes))
    return read_failure(Kind::Read, ec);
  // The file may have grown since its size was taken, so the bytes actually read are checked
  // again.
  if (bytes.size() > max_bytes) return read_failure(Kind::TooLarge, too_large);
  return bytes;
}

Expected<std::string, std::error_code> read_text_once(const fs::path& path) {
  auto text = read_regular_file(path, kMaxTextFileBytes);
  if (!text) return unexpected(text.error().code);
  if (!is_valid_utf8(*text))
    return unexpected(std::make_error_code(std::errc::illegal_byte_sequence));
  return std::move(text).value();
}

Expected<std::string, std::error_code> read_text_with_retry(const fs::path& path) {
  for (int attempt = 1;; ++attempt) {
    auto text = read_text_once(path);
    // Attempts count from 1, so five reads have four sleeps between them, 60 ms in all. Invalid
    // UTF-8 and a missing file are returned without a retry.
    if (text || !is_permission_denied(text.error()) || attempt >= kReadAttempts) return text;
    std::this_thread::sleep_for(kReadRetryDelay);
  }
}

IoResult copy_regular_file(const fs::path& from, const fs::path& to) {
  auto source = open_regular_file(from);
  if (!source) return unexpected(source.error().code);
  struct stat info {};
  if (::fstat(source->fd.get(), &info) != 0) return unexpected(last_os_error());
  // Mode 0600 keeps other users out while the copy is partial; the source's bits come at the end
  // through fchmod, which the umask does not reduce. If O_EXCL finds a file here, the return below
  // comes before the unlink, so that file stays.
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.valid()) return unexpected(last_os_error());
  std::error_code error = copy_bytes(source->fd.get(), out.get());
  if (!error && ::fchmod(out.get(), info.st_mode & 07777) != 0) error = last_os_error();
  // Closed by hand because the destructor could not report an error, and a failed close must also
  // remove the copy.
  const std::error_code closed = out.close();
  if (!error) error = closed;
  if (error) {
    ::unlink(to.c_str());
    return unexpected(error);
  }
  return {};
}

}  // namespace lf
