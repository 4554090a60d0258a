#pragma once

// The commands that edit the wallpaper library in config.json directly: removing items with
// every reference to them, the taskbar appearance, web pages as wallpapers, and writing a
// snapshot image where the user chose. Each runs on the thread that delivered its call and
// answers it before returning.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "commands/command_reply.h"
#include "model/config.h"
#include "util/uuid.h"

namespace lf {

// The Base64 part of a data URL: after its first comma, or the whole text.
std::string_view data_url_payload(std::string_view data_url);

// The colour with surrounding white space removed and a leading "#" added when missing.
std::string normalized_taskbar_color(std::string_view color);

// The title of a web wallpaper without one: the address without "https://", then without
// "http://", cut before its first "/".
std::string web_url_title(std::string_view url);

// True when the file lies in one of the folders (canonical forms compared, the folder holding
// the file resolved through links) and is a regular file itself, not a link.
bool is_regular_file_within(const std::filesystem::path& file,
                            const std::vector<std::filesystem::path>& folders);

// Removes the items with these ids and every reference to them in one read-modify-write, then
// deletes their thumbnails that no remaining item uses and that lie in the program's own
// thumbnail folders; requests a refresh when an assignment played a removed item.
CommandResult<Config> remove_library_items(const CommandContext& ctx,
                                           const std::vector<std::string>& ids);

void remove_wallpapers_command(const CommandContext& ctx, CommandCall& call);
void remove_wallpaper_command(const CommandContext& ctx, CommandCall& call);
void update_taskbar_appearance_command(const CommandContext& ctx, CommandCall& call);
void import_web_url_command(const CommandContext& ctx, CommandCall& call);
void save_snapshot_png_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
