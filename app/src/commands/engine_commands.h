#pragma once

// The commands that talk to the wallpaper engine: its monitors, its status snapshot, the user
// pause and the library stepping. Each runs on the thread that delivered its call; the refresh
// passes they need are posted to the main thread.

#include <chrono>
#include <span>
#include <vector>

#include "app_handle.h"
#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "engine/monitor_info.h"
#include "platform/monitors.h"

namespace lf {

inline constexpr std::chrono::milliseconds kMonitorListTimeout{5000};

// Asks the main thread for the display list and waits for its answer; empty when none comes in
// time (no running loop, no platform). Not for the main thread itself.
std::vector<MonitorInfo> list_monitors(const AppHandle& app,
                                       std::chrono::milliseconds timeout = kMonitorListTimeout);

void list_monitors_command(const CommandContext& ctx, CommandCall& call);
void engine_status_command(const CommandContext& ctx, CommandCall& call);
void engine_pause_command(const CommandContext& ctx, CommandCall& call);
void ensure_engine_command(const CommandContext& ctx, CommandCall& call);
void next_wallpaper_command(const CommandContext& ctx, CommandCall& call);
void random_wallpaper_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
