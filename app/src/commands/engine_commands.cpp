#include "commands/engine_commands.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "engine/engine_status.h"
#include "host_state.h"
#include "json/codec.h"
#include "library_actions.h"
#include "store/folders.h"
#include "tray_menu.h"

namespace lf {

namespace {

// The reply form of a MonitorStatus: a monitor without a wallpaper says so with null.
struct MonitorStatusReply {
  static constexpr std::string_view json_name = "MonitorStatus";

  std::string id;
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint32_t refreshHz = 0;
  bool primary = false;
  std::optional<std::string> wallpaperId;
  std::string state;
  bool hdrSupported = false;
  bool hdrActive = false;

  template <class V>
  static void fields(V& v) {
    v.field("id", &MonitorStatusReply::id);
    v.field("name", &MonitorStatusReply::name);
    v.field("x", &MonitorStatusReply::x);
    v.field("y", &MonitorStatusReply::y);
    v.field("w", &MonitorStatusReply::w);
    v.field("h", &MonitorStatusReply::h);
    v.field("refreshHz", &MonitorStatusReply::refreshHz);
    v.field("primary", &MonitorStatusReply::primary);
    v.nullable("wallpaperId", &MonitorStatusReply::wallpaperId);
    v.field("state", &MonitorStatusReply::state);
    v.field("hdrSupported", &MonitorStatusReply::hdrSupported);
    v.field("hdrActive", &MonitorStatusReply::hdrActive);
  }
};

// The reply form of an EngineStatus: the rule in force is always there, null when none; the
// deadline and the notice only when set.
struct EngineStatusReply {
  static constexpr std::string_view json_name = "EngineStatus";

  std::string version;
  bool paused = false;
  std::optional<std::uint64_t> pausedUntilMs;
  std::optional<std::string> activeRule;
  bool audioActive = false;
  bool iconsHidden = false;
  std::optional<std::string> policyNote;
  std::vector<MonitorStatusReply> monitors;

  template <class V>
  static void fields(V& v) {
    v.field("version", &EngineStatusReply::version);
    v.field("paused", &EngineStatusReply::paused);
    v.field("pausedUntilMs", &EngineStatusReply::pausedUntilMs);
    v.nullable("activeRule", &EngineStatusReply::activeRule);
    v.field("audioActive", &EngineStatusReply::audioActive);
    v.field("iconsHidden", &EngineStatusReply::iconsHidden);
    v.field("policyNote", &EngineStatusReply::policyNote);
    v.field("monitors", &EngineStatusReply::monitors);
  }
};

MonitorStatusReply reply_form(MonitorStatus m) {
  return MonitorStatusReply{.id = std::move(m.id),
                            .name = std::move(m.name),
                            .x = m.x,
                            .y = m.y,
                            .w = m.w,
                            .h = m.h,
                            .refreshHz = m.refreshHz,
                            .primary = m.primary,
                            .wallpaperId = std::move(m.wallpaperId),
                            .state = std::move(m.state),
                            .hdrSupported = m.hdrSupported,
                            .hdrActive = m.hdrActive};
}

EngineStatusReply reply_form(EngineStatus status) {
  EngineStatusReply reply{.version = std::move(status.version),
                          .paused = status.paused,
                          .pausedUntilMs = status.pausedUntilMs,
                          .activeRule = std::move(status.activeRule),
                          .audioActive = status.audioActive,
                          .iconsHidden = status.iconsHidden,
                          .policyNote = std::move(status.policyNote),
                          .monitors = {}};
  for (MonitorStatus& monitor : status.monitors)
    reply.monitors.push_back(reply_form(std::move(monitor)));
  return reply;
}

// Resolves with the compact text of a record, or rejects with the writer's message.
template <class T>
void reply_record(CommandCall& call, const T& value) {
  auto text = json::to_text(value, json::Layout::Compact);
  if (!text) return call.reject(text.error().to_string());
  call.resolve(std::move(text).value());
}

std::optional<std::string_view> primary_display_name(std::span<const platform::Display> displays) {
  for (const platform::Display& display : displays) {
    if (display.primary) {
      if (display.name.empty()) return std::nullopt;
      return display.name;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<MonitorInfo> monitor_infos(std::span<const platform::Display> displays) {
  std::vector<ListedDisplay> listed;
  listed.reserve(displays.size());
  for (const platform::Display& display : displays) {
    listed.push_back(ListedDisplay{.name = display.name,
                                   .x = display.bounds.x,
                                   .y = display.bounds.y,
                                   .width = display.bounds.width,
                                   .height = display.bounds.height});
  }
  return describe_monitors(listed, primary_display_name(displays));
}

std::vector<MonitorInfo> list_monitors(const AppHandle& app, std::chrono::milliseconds timeout) {
  if (app.platform == nullptr) return {};
  // Shared with the task, which may run after this call has stopped waiting.
  auto answer = std::make_shared<std::promise<std::vector<platform::Display>>>();
  auto displays = answer->get_future();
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
  EngineStatus status = host->with_state([](const UnixHostState& state) { return state.status; });
  reply_record(call, reply_form(std::move(status)));
}

void engine_pause_command(const CommandContext& ctx, CommandCall& call) {
  const auto paused = call.arg<bool>("paused");
  if (!paused) return call.reject(paused.error());
  const auto minutes = call.optional_arg<std::uint32_t>("minutes");
  if (!minutes) return call.reject(minutes.error());

  if (auto host = host_state(ctx.app)) {
    host->with_state([&](UnixHostState& state) {
      if (*paused && minutes->value_or(0) > 0) {
        start_timed_pause(state, **minutes, unix_now_ms());
      } else {
        state.paused_until_ms.reset();
        state.user_paused = *paused;
      }
    });
    post_surface_refresh(ctx.app, std::move(host));
  }
  reply_bool(call, *paused);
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
