#pragma once

// Crash reports: one plain-text file per crash in the crash folder, at most 20 kept.
//
// A crash is an exception escaping a thread's top function (run_thread_top) or a command's work
// (report_exception), std::terminate, or fatal_error. The hook is installed once at start-up,
// before any other thread exists, and stays for the life of the process.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "startup/thread_name.h"
#include "util/app_version.h"

namespace lf {

inline constexpr std::size_t kCrashLogsKept = 20;

// Backtraces are captured when LUMIFRAME_BACKTRACE is set to anything but "" or "0".
enum class BacktraceCapture { Disabled, Enabled };
BacktraceCapture backtrace_capture_from_environment();

// What one crash tells the reporter; the thread name and backtrace are taken on the calling
// thread when the report is written.
struct Panic {
  std::string message;
  std::string location = "unknown";  // "file:line:column"
};

std::string location_text(const std::source_location& location);

// what() of a std::exception, the text of a thrown std::string or C string, otherwise
// "non-string panic payload".
std::string panic_message(const std::exception_ptr& error);

// "{role}-crash-%Y%m%d-%H%M%S.log" in UTC.
std::string crash_file_name(std::string_view role, std::chrono::system_clock::time_point time);

struct CrashReporterOptions {
  std::string role;  // "ui", "engine" or "screensaver"
  std::filesystem::path crash_dir;
  // Creates the data folder and its sub-folders; its errors are the callee's to ignore. When
  // empty, only crash_dir is created.
  std::function<void()> ensure_dirs = {};
  std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
  BacktraceCapture backtrace = BacktraceCapture::Disabled;
};

class CrashReporter {
 public:
  explicit CrashReporter(CrashReporterOptions options) : options_(std::move(options)) {}

  // Writes the report of a crash on the calling thread, then trims the folder to the 20 logs
  // that sort last. Any thread; takes no lock; every failure is ignored.
  void report(const Panic& panic) const noexcept;

  const CrashReporterOptions& options() const { return options_; }

 private:
  CrashReporterOptions options_;
};

// Full paths of the folder's entries whose extension is exactly "log", in listing order; empty
// when the folder cannot be listed.
std::vector<std::filesystem::path> crash_log_files(const std::filesystem::path& dir);

struct CrashLogEntry {
  static constexpr std::string_view json_name = "CrashLogEntry";

  std::string fileName;
  std::string path;
  std::uint64_t sizeBytes = 0;
  std::string preview;  // the first 8 lines, joined with "\n"

  template <class V>
  static void fields(V& v) {
    v.field("fileName", &CrashLogEntry::fileName);
    v.field("path", &CrashLogEntry::path);
    v.field("sizeBytes", &CrashLogEntry::sizeBytes);
    v.field("preview", &CrashLogEntry::preview);
  }
  bool operator==(const CrashLogEntry&) const = default;
};

// The reports, newest first within a role (file names in descending byte order). Never fails:
// a missing folder gives an empty list.
std::vector<CrashLogEntry> list_crash_logs(const std::filesystem::path& crash_dir);

// Deletes every report; gives the number deleted. Never fails.
std::uint64_t clear_crash_logs(const std::filesystem::path& crash_dir);

// Makes `reporter` the process's crash hook and routes std::terminate through it: the report is
// written, then the terminate handler installed before runs. Call once, before other threads
// start.
void install_crash_hook(CrashReporter reporter);

// Writes the report of an exception that escaped a thread's top function or a command's work.
// An exception already reported on this thread is not reported again. Without a hook: nothing.
void report_exception(const std::exception_ptr& error) noexcept;

// Reports a crash at the caller's location, prints it to standard error and ends the process
// with status 101.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location location = std::source_location::current());

// Runs a thread's top function under `name`; an escaping exception is reported and rethrown, so
// it ends the process (or reaches whoever awaits it) as it would have without the hook.
template <class F>
void run_thread_top(std::string name, F&& top) {
  set_thread_name(std::move(name));
  try {
    std::forward<F>(top)();
  } catch (...) {
    report_exception(std::current_exception());
    throw;
  }
}

}  // namespace lf
