/*
 * Takes the process from its arguments to its exit status. run() settles the role, claims the
 * single-instance socket, builds the context on a helper thread, then sets up platform, commands,
 * engine and IPC worker as locals of its own frame. Handlers and posted tasks hold an AppHandle of
 * mostly raw pointers to those locals, so the frame has to outlive them, and the order of
 * declaration decides the order of teardown. Launches heard on the socket thread reach the window
 * only through loop.post, because window calls belong to the main thread.
 */
#include "startup/startup.h"

#include <pthread.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_environment.h"
#include "desktop/autostart.h"
#include "ipc/async_runtime.h"
#include "ipc/dispatcher.h"
#include "ipc/ipc_worker.h"
#include "playback/host_state.h"
#include "playback/system_watcher.h"
#include "playback/wallpaper_engine.h"
#include "services/online_account.h"
#include "startup/app_role.h"
#include "startup/crash_reporter.h"
#include "startup/setup_step.h"
#include "startup/single_instance.h"
#include "store/folders.h"
#include "util/app_version.h"

namespace lf {
namespace {

constexpr std::size_t kStartupStackBytes = 8 * 1024 * 1024;
constexpr std::size_t kAsyncWorkers = 4;

void install_crash_reporting(std::string_view role) {
  install_crash_hook(CrashReporter({.role = std::string(role),
                                    .crash_dir = crash_dir(),
                                    .ensure_dirs = [] { (void)ensure_data_dirs(); },
                                    .backtrace = backtrace_capture_from_environment()}));
}

// Wraps the text in an exception because report_exception takes an exception_ptr. run() returns
// the result directly, so it becomes the exit status.
int fail_startup(std::string_view message) {
  report_exception(std::make_exception_ptr(std::runtime_error(std::string(message))));
  std::cerr << message << '\n';
  return kStartupFailureStatus;
}

// Doubles the buffer while getcwd reports ERANGE. A size of 1048576 is not yet above the limit, so
// the last attempt uses 2097152 bytes. Another error, such as ENOENT for a deleted folder, gives
// an empty string, and the launch message then starts with its two NUL bytes.
std::string current_dir() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Lives on the stack of the waiting thread and needs no lock: the start-up thread writes it, and
// the creator reads it only after pthread_join. `build` is borrowed for that time.
struct ContextJob {
  const std::function<StartupContext()>* build;
  std::optional<StartupContext> context;
  std::string failure;
};

void* build_context_job(void* raw) {
  auto& job = *static_cast<ContextJob*>(raw);
  pthread_setname_np(pthread_self(), "lf-startup");
  // An exception that left a thread's start function would end the process, so both handlers turn
  // it into text for the waiting thread.
  try {
    job.context = (*job.build)();
  } catch (const std::exception& error) {
    job.failure = error.what();
  } catch (...) {
    job.failure = "unknown failure";
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
Expected<StartupContext, std::string> build_context_on_startup_thread(
    const std::function<StartupContext()>& build) {
  ContextJob job{.build = &build, .context = std::nullopt, .failure = {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStartupStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, build_context_job, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    // pthread_create returns its error number instead of setting errno, hence strerror(created).
    return unexpected("failed to spawn the start-up thread: " + std::string(strerror(created)));
  }
  pthread_join(thread, nullptr);
  // The missing context decides, not the text, since what() may be empty.
  if (!job.context) return unexpected("failed to build the application context: " + job.failure);
  return std::move(*job.context);
}

// Only the main window gets special treatment: closing it quits the loop with status 0 in the
// screensaver role and hides it in the others. The answer is then false, while other windows get
// true.
std::function<bool(platform::Window&)> main_window_close_handler(const AppHandle& app,
                                                                 AppRole role) {
  return [app, role](platform::Window& window) {
    if (window.label() != kMainWindowLabel) return true;
    if (role == AppRole::Screensaver) {
      app.platform->loop.quit(0);
    } else {
      hide_main_window(app);
    }
    return false;
  };
}

}  // namespace

platform::WindowSpec main_window_spec(const platform::WindowSpec& declared, AppRole role) {
  platform::WindowSpec spec = declared;
  if (role == AppRole::Screensaver) spec.page = std::string(kScreensaverPage);
  return spec;
}

void show_main_window(const AppHandle& app) {
  app.platform->loop.set_accessory_policy(false);
  platform::Window* window = app.platform->windows.find_window(std::string(kMainWindowLabel));
  // Without the window the policy change above still stands.
  if (!window) return;
  window->unminimize();
  window->show();
  window->focus();
}

void hide_main_window(const AppHandle& app) {
  if (platform::Window* window = app.platform->windows.find_window(std::string(kMainWindowLabel))) {
    window->hide();
  }
  app.platform->loop.set_accessory_policy(true);
}

int run(int argc, char** argv, const StartupServices& services) {
  const std::vector<std::string> args(argv, argv + argc);
  // Comes before the crash hook and the socket, so such a launch touches neither.
  if (asks_immediate_exit(args)) return 0;

  const AppRole role = choose_role(args);
  install_crash_reporting(role_name(role));
  auto host = std::make_shared<HostStateHandle>();

  const std::string socket_path =
      single_instance_socket_path(kAppIdentifier, UserEnvironment::of_process(), ::geteuid());
  // Claimed before the costly context build, so a later launch ends early and builds nothing.
  auto claim = SingleInstance::claim(socket_path, encode_launch_message(current_dir(), args));
  if (claim.outcome == SingleInstance::Outcome::HandedOver) return 0;
  // The launch goes on here with claim.instance null, which is why the start() below is
  // conditional.
  if (claim.outcome == SingleInstance::Outcome::Unprotected) {
    std::cerr << "lumiframe: running without single-instance protection: " << claim.problem << '\n';
  }

  auto context = build_context_on_startup_thread(services.build_context);
  if (!context) return fail_startup(context.error());

  auto platform_host = services.make_platform({.assets = context->assets});
  if (!platform_host) {
    return fail_startup("error while running Lumiframe: " + platform_host.error());
  }
  platform::Platform& platform = (*platform_host)->platform();
  // current_exception() is non-null only while an exception is being handled, so the runtime has
  // to call this from inside its catch block.
  AsyncRuntime async(kAsyncWorkers,
                     [](const std::string&) { report_exception(std::current_exception()); });
  CommandEnvironment commands(FolderEnvironment::of_process(), {}, &async);
  commands.account = std::make_shared<OnlineAccount>(account_file_path(commands.folders),
                                                     (*platform_host)->secret_store());
  commands.autostart_entry = autostart_entry_path();
  // Captures a copy of the path and checks again on each call, so a change made during the run is
  // seen.
  commands.autostart_installed = [entry = commands.autostart_entry] {
    return autostart_installed(entry);
  };
  WallpaperEngine engine;
  // `context` is a raw pointer here; the local StartupContext keeps the object alive until run()
  // returns.
  const AppHandle app{.platform = &platform,
                      .context = context->context.get(),
                      .host = host,
                      .engine = &engine,
                      .commands = &commands};

  // Declared after the engine and commands its handler reaches through `app`, so it is destroyed
  // before them. Both window handlers are set before the window is created, so its page's first
  // call already finds them.
  IpcWorker worker([app](platform::IpcCall& call) { return invoke_handler(app, call); });
  platform.windows.set_ipc_handler(
      [&worker](platform::IpcCall call) { worker.submit(std::move(call)); });
  platform.windows.set_close_handler(main_window_close_handler(app, role));
  if (!platform.windows.create_window(main_window_spec(context->main_window, role))) {
    return fail_startup("error while running Lumiframe: the main window could not be created");
  }
  // Declared after everything it reads, so it is stopped before they go.
  SystemWatcher watcher;
  platform::PowerProbe* probe = &(*platform_host)->power_probe();
  const SetupEnvironment setup{
      .host = host,
      .screensaver = role == AppRole::Screensaver,
      .engine = role == AppRole::Engine,
      .start_watcher = [&watcher, probe](const AppHandle& a, std::shared_ptr<HostStateHandle> h) {
        watcher.start(a, std::move(h), probe);
      }};
  // Runs as a task once the loop turns, on the main thread. `setup` is copied into the task, but
  // its start_watcher still refers to the local watcher.
  platform.loop.post([app, setup] { setup_app(app, setup); });

  if (claim.instance) {
    // The callback runs on the listener's thread and therefore only posts. The launch's folder and
    // arguments are dropped: a second launch just brings the window forward.
    claim.instance->start(
        [app](SecondLaunch) { app.platform->loop.post([app] { show_main_window(app); }); });
  }
  const int status = platform.loop.run();
  claim.instance.reset();  // no hand-over may reach the loop once it is gone
  return status;
}

}  // namespace lf
