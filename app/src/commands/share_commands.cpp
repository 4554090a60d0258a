/*
 * Picks a file for a library item, starts a server for it under a new token and reports the
 * addresses a phone can open. At most one server is kept, in the environment's lan_push slot:
 * starting stops the previous one and installs the new one, stopping empties the slot's work.
 * Everything about the file is settled before the slot is touched, so an unknown item or
 * unreadable file leaves a running share alone.
 */
#include "commands/share_commands.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "library/package_writer.h"
#include "net/lan_address.h"
#include "net/lan_push_server.h"
#include "net/share_token.h"
#include "store/folders.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

// The error code overload does not throw for a failed lookup; such a path simply counts as
// unusable and the next candidate is tried.
bool is_usable_file(const fs::path& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_regular_file(path, ignored);
}

// The item's own file, else its thumbnail, else a fresh package of it in the library's
// exports folder.
CommandResult<fs::path> file_to_offer(const CommandEnvironment& env, const Config& config,
                                      const WallpaperItem& item) {
  if (is_usable_file(item.path)) return fs::path(item.path);
  if (item.thumbnail && is_usable_file(*item.thumbnail)) return fs::path(*item.thumbnail);
  const fs::path root = resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders);
  (void)ensure_library_dirs(root);
  // The id becomes part of a path, so it is sanitized first. The name depends on the id alone, so
  // sharing the item again targets the same file.
  const fs::path package = root / "exports" / (sanitize_file_name(item.id, "wallpaper") + ".lfp");
  if (auto exported = export_library_item(config.wallpapers, item.id, package); !exported)
    return unexpected(std::move(exported).error());
  return package;
}

// The name ends up in the reply and in the share, both of which need text; an empty name or one
// that is not valid UTF-8 is replaced.
std::string offered_name(const fs::path& file) {
  std::string name = file.filename().string();
  return name.empty() || !is_valid_utf8(name) ? std::string("wallpaper.lfp") : name;
}

}  // namespace

CommandResult<LanPushSession> start_lan_push_blocking(const CommandEnvironment& env,
                                                      std::string_view wallpaper_id) {
  const Config config = env.store.load_config();
  // An iterator into the local configuration, which must therefore live until the title is read
  // below.
  const auto item = std::ranges::find(config.wallpapers, wallpaper_id, &WallpaperItem::id);
  if (item == config.wallpapers.end()) return unexpected(std::string("找不到指定的壁纸条目"));
  auto file = file_to_offer(env, config, *item);
  if (!file) return unexpected(std::move(file).error());
  // Asked again for whichever candidate was chosen, because an exported package has not been
  // checked yet and the others may have vanished since.
  if (!is_usable_file(*file)) return unexpected("待推送的壁纸文件不存在: " + file->string());
  std::error_code error;
  const std::uintmax_t size = fs::file_size(*file, error);
  if (error) return unexpected("读取壁纸文件失败: " + error.message());

  LanPushSlot& slot = *env.lan_push;
  // The old server ends before the new one starts. When the start below fails, no share is left
  // running.
  slot.stop();
  LanPushSession session;
  session.token = make_share_token();
  session.fileName = offered_name(*file);
  session.fileSize = size;
  session.title = item->title;
  // The server gets the same token, name and size as the reply, so what the caller shows matches
  // what is offered.
  auto server = LanPushServer::start(LanShare{.file = *file,
                                              .token = session.token,
                                              .title = session.title,
                                              .file_name = session.fileName,
                                              .file_size = session.fileSize},
                                     slot.options());
  if (!server) return unexpected(std::move(server).error());
  // Read from the started server, so the port and the links built from it can be filled in only
  // now.
  session.port = (*server)->port();
  // An address set in the slot's options wins; discovery runs only without one.
  const auto& reported = slot.options().reported_address;
  session.lanIp = reported ? *reported : discover_lan_ipv4();
  const std::string origin = "http://" + session.lanIp + ":" + std::to_string(session.port);
  session.shareUrl = origin + "/share/" + session.token;
  session.fileUrl = origin + "/file/" + session.token;
  // Comes last because it gives the server away: the port had to be read from it before the move.
  slot.install(std::move(server).value());
  return session;
}

void start_lan_push_command(const CommandContext& ctx, CommandCall& call) {
  auto wallpaper_id = call.arg<std::string>("wallpaperId");
  if (!wallpaper_id) return call.reject(std::move(wallpaper_id).error());
  auto session = start_lan_push_blocking(ctx.env, *wallpaper_id);
  if (!session) return call.reject(std::move(session).error());
  reply_record(call, *session);
}

void stop_lan_push_command(const CommandContext& ctx, CommandCall& call) {
  ctx.env.lan_push->stop();
  reply_null(call);
}

}  // namespace lf
