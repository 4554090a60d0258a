/*
 * Passes requests to the platform's main loop and opener, and turns an opener failure into a
 * rejection with a fixed prefix. Links are the one input filtered here: is_openable_link decides
 * before the opener sees the text.
 */
#include "commands/shell_commands.h"

#include <array>
#include <string>

#include "app_handle.h"
#include "commands/command_reply.h"
#include "util/ascii.h"

namespace lf {

namespace {

// Must be lower case, because the comparison folds only the link's side.
constexpr std::array<std::string_view, 4> kOpenableSchemes{"http", "https", "mailto", "tel"};

bool is_scheme_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

bool equals_ascii_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_openable_link(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!is_ascii_letter(scheme.front())) return false;
  for (char c : scheme) {
    if (!is_scheme_char(c)) return false;
  }
  for (std::string_view openable : kOpenableSchemes) {
    if (equals_ascii_lower(scheme, openable)) return true;
  }
  return false;
}

void engine_quit_command(const CommandContext& ctx, CommandCall& call) {
  // Answered before the loop is told to quit, so the reply does not depend on the loop still
  // running.
  reply_null(call);
  ctx.app.platform->loop.quit(0);
}

void reveal_in_folder_command(const CommandContext& ctx, CommandCall& call) {
  auto path = call.arg<std::string>("path");
  if (!path) return call.reject(path.error());
  if (auto shown = ctx.app.platform->opener.reveal(*path); !shown) {
    return call.reject("无法在访达中显示: " + shown.error());
  }
  reply_null(call);
}

void open_external_url_command(const CommandContext& ctx, CommandCall& call) {
  auto url = call.arg<std::string>("url");
  if (!url) return call.reject(url.error());
  if (!is_openable_link(*url)) {
    return call.reject("无法打开链接: " + std::string(kUnsupportedLinkScheme));
  }
  if (auto opened = ctx.app.platform->opener.open(*url); !opened) {
    return call.reject("无法打开链接: " + opened.error());
  }
  reply_null(call);
}

}  // namespace lf
