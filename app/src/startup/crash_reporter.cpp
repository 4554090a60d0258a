/*
 * Writes crash reports to files, and lists and clears them. A crash comes in through on_terminate,
 * report_exception or fatal_error; all three read the installed hook from an atomic pointer and
 * pass a message to CrashReporter::report, which writes the file and trims the folder. Two
 * thread-local values keep one exception from being reported twice on a thread and a report from
 * starting inside another. Reports reach the hook only after install_crash_hook has run.
 */
#include "startup/crash_reporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "util/file_io.h"
#include "util/time_text.h"
#include "util/utf8.h"

namespace lf {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPreviewLines = 8;
// Far beyond any report written here; a bigger file in the folder gets no preview.
constexpr std::uint64_t kMaxPreviewSourceBytes = 16 * 1024 * 1024;
constexpr int kMaxFrames = 128;

// Replaces the mangled name inside a frame's text and keeps the rest: "app(_Z3foov+0x1f)
// [0x4005d4]" becomes "app(foo()+0x1f) [0x4005d4]". A frame without a name, such as "app(+0x1f)",
// or one that doesn't demangle comes back unchanged.
std::string demangled_frame(const char* symbol) {
  // glibc's form: "binary(mangled+0x1f) [0x4005d4]"
  std::string text = symbol;
  const auto open = text.find('(');
  // The search starts at the parenthesis, so a "+" in the binary's path, as in "/opt/c++/app(",
  // isn't taken for the offset.
  const auto plus = text.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  const std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !name) return text;
  return text.substr(0, open + 1) + name.get() + text.substr(plus);
}

std::string capture_backtrace() {
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  // backtrace_symbols returns one malloc'ed block that holds the pointers and their texts, so a
  // single free releases it all.
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                       &std::free);
  if (count <= 0 || !symbols) return "unsupported backtrace";
  std::string out;
  for (int i = 0; i < count; ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "%4d: ", i);
    if (i > 0) out += '\n';
    out += index;
    out += demangled_frame(symbols.get()[i]);
  }
  return out;
}

std::string report_text(std::string_view role, std::chrono::system_clock::time_point time,
                        std::string_view thread, const Panic& panic, std::string_view backtrace) {
  std::string out = "Lumiframe Crash Report\nRole: ";
  out += role;
  out += "\nVersion: ";
  out += kAppVersion;
  out += "\nOS: ";
  out += kBuildOs;
  out += " (";
  out += kBuildArch;
  out += ")\nTimeUTC: ";
  out += rfc3339_utc(time);
  out += "\nThread: ";
  out += thread;
  out += "\nLocation: ";
  out += panic.location;
  out += "\nMessage: ";
  out += panic.message;
  out += "\n\nBacktrace:\n";
  out += backtrace;
  out += '\n';
  return out;
}

// Keeps the logs that sort last by path; in one folder that is by role, then by time.
void trim_crash_logs(const fs::path& dir) {
  std::vector<fs::path> logs = crash_log_files(dir);
  if (logs.size() <= kCrashLogsKept) return;
  std::sort(logs.begin(), logs.end());
  // With 23 logs the first 3 in sort order go. The early return above keeps this unsigned
  // subtraction from wrapping when there are fewer logs than the limit.
  for (std::size_t i = 0; i < logs.size() - kCrashLogsKept; ++i) {
    // A log that can't be removed is passed over, and the loop goes on with the next.
    std::error_code ignored;
    fs::remove(logs[i], ignored);
  }
}

// Like str::lines of the report's readers: "\n" ends a line, a "\r" before it is dropped, and
// a final line break opens no empty line.
std::string first_lines(std::string_view text, std::size_t count) {
  std::string out;
  std::size_t taken = 0;
  while (!text.empty() && taken < count) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // Counts the lines taken rather than testing whether out is empty, so an empty first line
    // still gets its separator.
    if (taken++ > 0) out += '\n';
    out += line;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return out;
}

// A file that can't be examined, for instance because it was deleted after the listing, has size
// 0.
std::uint64_t size_of(const fs::path& path) {
  struct ::stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// The preview is empty when the file can't be read, is over the size limit or isn't valid UTF-8;
// the entry is still listed.
std::string preview_of(const fs::path& path) {
  const auto text = read_regular_file(path, kMaxPreviewSourceBytes);
  if (!text || !is_valid_utf8(*text)) return {};
  return first_lines(*text, kPreviewLines);
}

CrashLogEntry crash_log_entry(const fs::path& path) {
  return CrashLogEntry{
      .fileName = to_valid_utf8(path.filename().native()),
      .path = to_valid_utf8(path.native()),
      .sizeBytes = size_of(path),
      .preview = preview_of(path),
  };
}

// The hook lives for the rest of the process once installed; a handler on any thread may read
// it at any time, so replaced hooks are kept alive too.
struct InstalledHook {
  CrashReporter reporter;
  std::terminate_handler previous;
};

std::atomic<const InstalledHook*> installed_hook{nullptr};

// The exception report_exception last handled on this thread. Holding it keeps the object alive,
// so a later exception can't reuse its address and compare equal.
std::exception_ptr& last_reported() {
  thread_local std::exception_ptr error;
  return error;
}

// True while this thread is inside report. Being thread-local, it doesn't hold back a crash on
// another thread.
bool& reporting_now() {
  thread_local bool busy = false;
  return busy;
}

[[noreturn]] void on_terminate() {
  if (const InstalledHook* hook = installed_hook.load()) {
    const std::exception_ptr error = std::current_exception();
    if (!error) {
      hook->reporter.report(Panic{.message = "terminate called without an active exception"});
    } else if (error != last_reported()) {
      // An exception that run_thread_top reported and rethrew arrives here as the same object, so
      // the comparison above skips it and no second file is written.
      hook->reporter.report(Panic{.message = panic_message(error)});
    }
    // The earlier handler normally ends the process itself; the abort below covers the case where
    // there is none or it returns.
    if (hook->previous) hook->previous();
  }
  std::abort();
}

}  // namespace

BacktraceCapture backtrace_capture_from_environment() {
  const char* value = std::getenv("LUMIFRAME_BACKTRACE");
  if (value == nullptr || *value == '\0' || std::string_view(value) == "0") {
    return BacktraceCapture::Disabled;
  }
  return BacktraceCapture::Enabled;
}

std::string location_text(const std::source_location& location) {
  return std::string(location.file_name()) + ':' + std::to_string(location.line()) + ':' +
         std::to_string(location.column());
}

// Rethrows the exception to find its type. The handlers go from known types to the catch-all, so a
// thrown int, for example, gives the fixed text.
std::string panic_message(const std::exception_ptr& error) {
  if (!error) return "non-string panic payload";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text != nullptr ? text : "non-string panic payload";
  } catch (...) {
    return "non-string panic payload";
  }
}

// For "ui" at 07:08:09 UTC on 5 March 2024 this gives "ui-crash-20240305-070809.log". The zero
// padding makes byte order equal time order within a role, which trimming and listing depend on.
std::string crash_file_name(std::string_view role, std::chrono::system_clock::time_point time) {
  const UtcFields f = utc_fields(time);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02u%02u%02u", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return std::string(role) + "-crash-" + stamp + ".log";
}

void CrashReporter::report(const Panic& panic) const noexcept {
  bool& busy = reporting_now();
  // A crash raised while this thread is writing a report returns here instead of recursing.
  if (busy) return;
  busy = true;
  try {
    if (options_.ensure_dirs) {
      options_.ensure_dirs();
    } else {
      std::error_code ignored;
      fs::create_directories(options_.crash_dir, ignored);
    }
    const std::string file_name = crash_file_name(options_.role, options_.clock());
    const std::string thread = thread_name();
    const std::string backtrace = options_.backtrace == BacktraceCapture::Enabled
                                      ? capture_backtrace()
                                      : "disabled backtrace";
    const auto time = options_.clock();
    (void)write_plain_file(options_.crash_dir / file_name,
                           report_text(options_.role, time, thread, panic, backtrace));
    // Trimming comes after the write, so the new file counts towards the limit.
    trim_crash_logs(options_.crash_dir);
  } catch (...) {
    // A crash report must never add a crash of its own.
  }
  // Reached after a caught exception too; otherwise this thread could not report again.
  busy = false;
}

// A failed open or step sets ec and ends the loop, so a listing can be partial. The extension test
// is case-sensitive: "a.LOG" is left out.
std::vector<fs::path> crash_log_files(const fs::path& dir) {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension().native() == ".log") logs.push_back(it->path());
  }
  return logs;
}

std::vector<CrashLogEntry> list_crash_logs(const fs::path& crash_dir) {
  std::vector<CrashLogEntry> entries;
  for (const fs::path& path : crash_log_files(crash_dir))
    entries.push_back(crash_log_entry(path));
  std::sort(entries.begin(), entries.end(),
            [](const CrashLogEntry& a, const CrashLogEntry& b) { return a.fileName > b.fileName; });
  return entries;
}

std::uint64_t clear_crash_logs(const fs::path& crash_dir) {
  std::uint64_t deleted = 0;
  for (const fs::path& path : crash_log_files(crash_dir)) {
    std::error_code ec;
    // remove gives true only when it deleted something, so a file that had already gone or that
    // failed isn't counted.
    if (fs::remove(path, ec)) ++deleted;
  }
  return deleted;
}

void install_crash_hook(CrashReporter reporter) {
  static std::mutex guard;
  static std::vector<std::unique_ptr<const InstalledHook>> hooks;
  const std::lock_guard lock(guard);
  // A second installation keeps the handler from before the first, not our own.
  const std::terminate_handler previous =
      hooks.empty() ? std::get_terminate() : hooks.back()->previous;
  // The vector holds pointers, so a hook's address stays the same when the vector grows.
  hooks.push_back(std::make_unique<const InstalledHook>(std::move(reporter), previous));
  // The hook is published before the handler is set, so on_terminate finds it from its first call.
  installed_hook.store(hooks.back().get());
  std::set_terminate(on_terminate);
}

void report_exception(const std::exception_ptr& error) noexcept {
  const InstalledHook* hook = installed_hook.load();
  if (hook == nullptr || !error || error == last_reported()) return;
  // Marked before the report is written, so on_terminate won't report it again if it goes on to
  // end the process.
  last_reported() = error;
  hook->reporter.report(Panic{.message = panic_message(error)});
}

void fatal_error(std::string_view message, std::source_location location) {
  const Panic panic{.message = std::string(message), .location = location_text(location)};
  // Without a hook there is no file, but the message is still printed and the process still ends.
  if (const InstalledHook* hook = installed_hook.load()) hook->reporter.report(panic);
  const std::string text =
      "thread '" + thread_name() + "' failed at " + panic.location + ":\n" + panic.message + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  // _Exit runs no destructors and no atexit handlers, so nothing more of the program's clean-up
  // runs after a fatal error.
  std::_Exit(101);
}

}  // namespace lf
