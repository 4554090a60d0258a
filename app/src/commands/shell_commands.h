#pragma once

// Commands that hand work to the desktop: ending the program, showing a file in the file
// manager and opening a link. Each runs on the thread that delivered its call.

#include <string_view>

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// The cause after "无法打开链接: " when a link's scheme is not one the program opens.
inline constexpr std::string_view kUnsupportedLinkScheme =
    "只能打开 http、https、mailto 或 tel 链接";

// True when the text begins with the scheme http, https, mailto or tel (any case) and its colon.
// Nothing is trimmed: a text that does not start with its scheme has none.
bool is_openable_link(std::string_view url);

// engine_quit: answers null, then asks the main loop to end the program with status 0.
void engine_quit_command(const CommandContext& ctx, CommandCall& call);
// reveal_in_folder: the path, unchanged, to the platform's file-manager reveal.
void reveal_in_folder_command(const CommandContext& ctx, CommandCall& call);
// open_external_url: an openable link to the desktop's default handler; anything else refused.
void open_external_url_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
