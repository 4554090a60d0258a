#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "util/expected.h"

namespace lf {

using PackageStatus = Expected<void, std::string>;

// The largest entry a package may hold: packages are written without ZIP64.
inline constexpr std::uint64_t kMaxPackageEntryBytes = 0xFFFFFFFFull;

// How the entries of an archive are deflated; both give the same entries, headers and order.
enum class DeflateMode {
  Parallel,  // in pieces on up to one thread per core, see ParallelDeflater
  Serial,    // by libzip, in one stream on the calling thread
};

// A ZIP archive under construction in a file. Every entry is deflated at level 6 and carries
// the DOS stamp 1980-01-01 00:00:00 and the Unix mode 100644; no ZIP64, no comment, no
// encryption. Entry data is streamed into the file by finish(), read in 8 KiB pieces or, when
// deflated in parallel, in 256 KiB pieces that worker threads compress; add_file checks its source
// beforehand, so that finish() fails only on read or write errors, each reported with the entry
// it belongs to. Until finish() succeeds the file is left as it was.
// One thread at a time; finish() is called once, and nothing is added after it.
class PackageArchive {
 public:
  // Opens a writer that replaces whatever `file` holds. Failure: the ZIP writer's error text.
  static Expected<PackageArchive, std::string> open(const std::filesystem::path& file,
                                                    DeflateMode mode = DeflateMode::Parallel);

  PackageArchive(PackageArchive&&) noexcept;
  PackageArchive& operator=(PackageArchive&&) noexcept;
  ~PackageArchive();  // discards an unfinished archive

  // Adds the content of the regular file `source` as the entry `entry_name` (ASCII,
  // "/"-separated); a fifo, device or folder is refused as a file that cannot be opened. The
  // size is taken now: a file that grows before finish() is cut at that size.
  // Failures: "打开源文件失败 ({source}): {system error}", "打包文件失败 ({entry}): {error}"
  // (an entry past kMaxPackageEntryBytes included), "写入壁纸包条目失败 ({entry}): {ZIP error}".
  PackageStatus add_file(const std::string& entry_name, const std::filesystem::path& source);

  // Adds `bytes` as the entry `entry_name`. Failure: the ZIP writer's error text alone.
  PackageStatus add_bytes(const std::string& entry_name, std::string bytes);

  // Streams every entry into the file and writes the central directory. Failures: the texts of
  // add_file for a file entry that cannot be opened, read or written; the system's error text
  // for an entry of add_bytes that cannot be written; otherwise the ZIP writer's error text.
  PackageStatus finish();

 private:
  struct State;
  explicit PackageArchive(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Adds one file as a package entry; see PackageArchive::add_file.
PackageStatus add_package_file(PackageArchive& archive, const std::string& entry_name,
                               const std::filesystem::path& source);

// libzip's description of one of its error codes.
std::string zip_error_text(int code);

}  // namespace lf
