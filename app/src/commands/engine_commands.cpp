/*
 * Connects engine requests to the platform loop and the shared host state. Monitor queries are
 * posted to the loop and waited for with a time limit, while status and pause go through
 * with_state. Pausing changes the state first and then posts a surface refresh. Stepping and
 * refresh requests answer null without reporting an outcome, whereas a status request is rejected
 * when there is no host state.
 */
#include "commands/engine_commands.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "desktop/tray_menu.h"
#include "engine/engine_status.h"
#include "json/codec.h"
#include "playback/engine_monitors.h"
#include "playback/host_state.h"
#include "playback/library_actions.h"
#include "store/folders.h"

namespace lf {

std::vector<MonitorInfo> list_monitors(const AppHandle& app, std::chrono::milliseconds timeout) {
  if (app.platform == nullptr) return {};
  // Shared with the task, which may run after this call has stopped waiting.
  auto answer = std::make_shared<std::promise<std::vector<platform::Display>>>();
  auto displays = answer->get_future();
  // The task captures this pointer by value, since the app reference may be gone when a late task
  // runs.
  platform::Platform* platform = app.platform;
  platform->loop.post([platform, answer] { answer->set_value(platform->monitors.list()); });
  if (displays.wait_for(timeout) != std::future_status::ready) return {};
  return monitor_infos(displays.get());
}

void list_monitors_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, list_monitors(ctx.app));
}

void engine_status_command(const CommandContext& ctx, CommandCall& call) {
  const auto host = host_state(ctx.app);
  if (!host) return call.reject("后台状态未初始化");
  // Copies the status out, so the reply is built after with_state has returned.
  EngineStatus status = host->with_state([](const UnixHostState& state) { return state.status; });
  reply_record(call, status);
}

namespace {

struct EnginePauseArgs {
  bool paused = false;
  std::optional<std::uint32_t> minutes;

  template <class V>
  static void fields(V& v) {
    v.field("paused", &EnginePauseArgs::paused);
    v.field("minutes", &EnginePauseArgs::minutes);
  }
};

}  // namespace

void engine_pause_command(const CommandContext& ctx, CommandCall& call) {
  const auto args = call.args<EnginePauseArgs>();
  if (!args) return call.reject(args.error());

  if (auto host = host_state(ctx.app)) {
    host->with_state([&](UnixHostState& state) {
      // Minutes count only together with paused: true with 30 starts a timed pause, true with 0 or
      // no minutes pauses without an end, and false with 30 resumes.
      if (args->paused && args->minutes.value_or(0) > 0) {
        start_timed_pause(state, *args->minutes, unix_now_ms());
      } else {
        // Dropping the deadline keeps an earlier timed pause from outliving this newer choice.
        state.paused_until_ms.reset();
        state.user_paused = args->paused;
      }
    });
    post_surface_refresh(ctx.app, std::move(host));
  }
  reply_bool(call, args->paused);
}

void ensure_engine_command(const CommandContext& ctx, CommandCall& call) {
  request_surface_refresh(ctx.app);
  reply_null(call);
}

void next_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  if (const auto host = host_state(ctx.app)) next_wallpaper(ctx.app, host);
  reply_null(call);
}

void random_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  if (const auto host = host_state(ctx.app)) random_wallpaper(ctx.app, host);
  reply_null(call);
}

}  // namespace lf
