#include "library/package_archive.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "library/parallel_deflate.h"
#include "util/file_io.h"
#include "util/os_error.h"

namespace lf {

namespace {

constexpr std::size_t kCopyPiece = 8 * 1024;
constexpr zip_uint32_t kDeflateLevel = 6;
constexpr zip_uint16_t kDosDate = 0x0021;  // 1980-01-01
constexpr zip_uint16_t kDosTime = 0;       // 00:00:00
constexpr zip_uint32_t kUnixFileMode = 0100644;

std::string entry_failure(const std::string& entry_name, const std::string& cause) {
  return "打包文件失败 (" + entry_name + "): " + cause;
}

std::string open_failure(const std::filesystem::path& source, int code) {
  return "打开源文件失败 (" + source.string() + "): " + system_error_text(code);
}

// What the entry sources report while finish() streams them: libzip's own error names neither
// the entry nor the cause in the words the package writer reports.
struct StreamReport {
  struct Entry {
    std::string name;
    bool from_file = false;
  };
  std::optional<std::string> failure;  // the first failure, in its final wording
  std::optional<Entry> streaming;      // opened and not yet read to its end
};

// The data of one entry: a file opened only while it is streamed, or bytes in memory. Owned by
// its zip source; freed by libzip through ZIP_SOURCE_FREE. With DeflateMode::Parallel the
// source hands libzip the deflated data, with its CRC and length once it has all been read.
struct EntrySource {
  StreamReport* report = nullptr;
  std::string entry_name;
  std::filesystem::path file;  // empty for bytes
  std::string bytes;
  std::uint64_t size = 0;  // what the entry holds; a file that grew is cut at this size
  std::uint64_t offset = 0;
  int fd = -1;
  zip_error_t error{};

  DeflateMode mode = DeflateMode::Serial;
  std::optional<ParallelDeflater> deflater;  // from open() on, in parallel mode
  std::string deflated;                      // output ready, handed out from deflated_at
  std::size_t deflated_at = 0;
  bool input_done = false;  // all input taken: the CRC and length are known

  bool from_file() const { return !file.empty(); }

  void close_file() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  void report_failure(std::string text) {
    if (!report->failure) report->failure = std::move(text);
  }

  zip_int64_t open() {
    offset = 0;
    report->streaming = StreamReport::Entry{entry_name, from_file()};
    if (mode == DeflateMode::Parallel) start_deflating();
    if (!from_file()) return 0;
    close_file();
    auto opened = open_regular_file(file);
    if (!opened) {
      const int code = opened.error().code.value();
      report_failure(open_failure(file, code));
      zip_error_set(&error, ZIP_ER_OPEN, code);
      return -1;
    }
    fd = opened->fd.release();
    return 0;
  }

  // Up to `wanted` bytes of the entry's input; 0 at its end, -1 on a failure it reports.
  zip_int64_t read_input(void* data, std::uint64_t wanted) {
    wanted = std::min(wanted, size - offset);
    if (wanted == 0) return 0;
    if (!from_file()) {
      std::memcpy(data, bytes.data() + offset, wanted);
      offset += wanted;
      return static_cast<zip_int64_t>(wanted);
    }
    ssize_t got;
    do {
      got = ::read(fd, data, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int code = errno;
      report_failure(entry_failure(entry_name, system_error_text(code)));
      zip_error_set(&error, ZIP_ER_READ, code);
      return -1;
    }
    offset += static_cast<std::uint64_t>(got);  // none when the file shrank since it was added
    return got;
  }

  zip_int64_t read(void* data, zip_uint64_t capacity) {
    if (mode == DeflateMode::Parallel) return read_deflated(data, capacity);
    const zip_int64_t got = read_input(data, std::min<std::uint64_t>(capacity, kCopyPiece));
    return got == 0 ? finished() : got;
  }

  // A stream closed before its end stops its workers now.
  void close() {
    close_file();
    if (!input_done) deflater.reset();
  }

  void start_deflating() {
    deflater.emplace();
    deflated.clear();
    deflated_at = 0;
    input_done = false;
  }

  zip_int64_t read_deflated(void* data, zip_uint64_t capacity) {
    while (deflated_at == deflated.size()) {
      if (input_done) {
        std::string().swap(deflated);
        deflated_at = 0;
        return finished();
      }
      if (!deflate_next_piece()) return -1;
    }
    const std::size_t length = std::min<std::uint64_t>(capacity, deflated.size() - deflated_at);
    std::memcpy(data, deflated.data() + deflated_at, length);
    deflated_at += length;
    return static_cast<zip_int64_t>(length);
  }

  // Reads the next piece of input and hands it to the deflater; false on a failure it reports.
  bool deflate_next_piece() {
    const std::size_t capacity = deflater->piece_bytes();
    std::string input;
    if (from_file()) {
      input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size - offset)));
      std::size_t filled = 0;
      while (filled < input.size()) {
        const zip_int64_t got = read_input(input.data() + filled, input.size() - filled);
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
      }
      input_done = filled < input.size();
      input.resize(filled);
    } else {
      input = bytes.substr(offset, capacity);
      offset += input.size();
    }
    input_done = input_done || offset == size;
    deflated.clear();
    deflated_at = 0;
    if (auto added = deflater->add(std::move(input), input_done, deflated); !added) {
      report_failure(entry_failure(entry_name, added.error()));
      zip_error_set(&error, ZIP_ER_MEMORY, 0);
      return false;
    }
    return true;
  }

  zip_int64_t finished() {
    report->streaming.reset();
    return 0;
  }

  zip_int64_t stat(void* data, zip_uint64_t length) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
    if (st == nullptr) return -1;
    zip_stat_init(st);
    st->size = size;
    st->valid |= ZIP_STAT_SIZE;
    if (mode == DeflateMode::Parallel) {
      st->comp_method = ZIP_CM_DEFLATE;
      st->valid |= ZIP_STAT_COMP_METHOD;
      if (input_done) {
        st->size = deflater->input_bytes();
        st->crc = deflater->crc();
        st->valid |= ZIP_STAT_CRC;
      }
    }
    return sizeof(zip_stat_t);
  }
};

zip_int64_t entry_source_callback(void* userdata, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command) {
  auto* source = static_cast<EntrySource*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return source->open();
    case ZIP_SOURCE_READ:
      return source->read(data, length);
    case ZIP_SOURCE_CLOSE:
      source->close();
      return 0;
    case ZIP_SOURCE_STAT:
      return source->stat(data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE: {
      const std::unique_ptr<EntrySource> owned(source);
      owned->close_file();
      zip_error_fini(&owned->error);
      return 0;
    }
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

struct PackageArchive::State {
  zip_t* zip = nullptr;
  DeflateMode mode = DeflateMode::Parallel;
  StreamReport report;

  ~State() {
    if (zip != nullptr) zip_discard(zip);
  }

  std::string zip_text() { return zip_strerror(zip); }

  // Hands the entry to libzip and applies the package settings to it. On failure the text is
  // libzip's, for the caller to word.
  Expected<void, std::string> add(std::unique_ptr<EntrySource> entry) {
    const std::string name = entry->entry_name;
    entry->report = &report;
    entry->mode = mode;
    zip_error_init(&entry->error);
    zip_source_t* source = zip_source_function(zip, entry_source_callback, entry.get());
    if (source == nullptr) {
      zip_error_fini(&entry->error);
      return unexpected(zip_text());
    }
    entry.release();  // the source owns it now
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      std::string text = zip_text();
      zip_source_free(source);
      return unexpected(std::move(text));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, kDeflateLevel) < 0 ||
        zip_file_set_dostime(zip, at, kDosTime, kDosDate, 0) < 0 ||
        zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, kUnixFileMode << 16) < 0) {
      return unexpected(zip_text());
    }
    return {};
  }
};

PackageArchive::PackageArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
PackageArchive::PackageArchive(PackageArchive&&) noexcept = default;
PackageArchive& PackageArchive::operator=(PackageArchive&&) noexcept = default;
PackageArchive::~PackageArchive() = default;

Expected<PackageArchive, std::string> PackageArchive::open(const std::filesystem::path& file,
                                                           DeflateMode mode) {
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (zip == nullptr) return unexpected(zip_error_text(code));
  auto state = std::make_unique<State>();
  state->zip = zip;
  state->mode = mode;
  return PackageArchive(std::move(state));
}

PackageStatus PackageArchive::add_file(const std::string& entry_name,
                                       const std::filesystem::path& source) {
  const auto opened = open_regular_file(source);
  if (!opened) return unexpected(open_failure(source, opened.error().code.value()));
  const std::uint64_t size = opened->size;
  if (size > kMaxPackageEntryBytes) {
    return unexpected(entry_failure(entry_name, system_error_text(EFBIG)));
  }

  auto entry = std::make_unique<EntrySource>();
  entry->entry_name = entry_name;
  entry->file = source;
  entry->size = size;
  if (auto added = state_->add(std::move(entry)); !added) {
    return unexpected("写入壁纸包条目失败 (" + entry_name + "): " + added.error());
  }
  return {};
}

PackageStatus PackageArchive::add_bytes(const std::string& entry_name, std::string bytes) {
  if (bytes.size() > kMaxPackageEntryBytes) return unexpected(system_error_text(EFBIG));
  auto entry = std::make_unique<EntrySource>();
  entry->entry_name = entry_name;
  entry->size = bytes.size();
  entry->bytes = std::move(bytes);
  return state_->add(std::move(entry));
}

PackageStatus PackageArchive::finish() {
  if (zip_close(state_->zip) == 0) {
    state_->zip = nullptr;
    return {};
  }
  StreamReport& report = state_->report;
  if (report.failure) return unexpected(*report.failure);
  std::string text = state_->zip_text();
  if (report.streaming) {
    // The write failed while this entry's data went out.
    if (report.streaming->from_file) return unexpected(entry_failure(report.streaming->name, text));
    const zip_error_t* error = zip_get_error(state_->zip);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
      return unexpected(system_error_text(zip_error_code_system(error)));
    }
  }
  return unexpected(std::move(text));
}

PackageStatus add_package_file(PackageArchive& archive, const std::string& entry_name,
                               const std::filesystem::path& source) {
  return archive.add_file(entry_name, source);
}

}  // namespace lf
