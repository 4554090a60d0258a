#pragma once

// The commands that read or change the stored configuration and the folders around it. Each
// runs on the thread that delivered its call and answers it before returning.

#include <map>
#include <string>
#include <string_view>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "model/config.h"
#include "model/settings.h"
#include "store/config_store.h"
#include "util/expected.h"

namespace lf {

// Wallpaper id to media path.
using BuiltinPathMap = std::map<std::string, std::string>;

// Read-modify-writes of config.json under both configuration locks; each gives the Config it
// wrote. A lock-file failure reads and writes nothing.
Expected<Config, StoreError> store_builtin_paths(const ConfigStore& store,
                                                 const BuiltinPathMap& paths);
Expected<Config, StoreError> save_ui_theme(const ConfigStore& store, UiTheme theme);

// True when the id can be used as one file name: not empty, not "." or "..", no "/" or NUL.
bool is_single_file_name(std::string_view id);

void get_config_command(const CommandContext& ctx, CommandCall& call);
void save_config_command(const CommandContext& ctx, CommandCall& call);
void set_ui_theme_command(const CommandContext& ctx, CommandCall& call);
void apply_wallpaper_profile_command(const CommandContext& ctx, CommandCall& call);
void save_thumbnail_base64_command(const CommandContext& ctx, CommandCall& call);
void open_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
