/*
 * Turns a submitted shader or scene into a library item and stores it. The command decodes its
 * arguments and passes them to save_creative_wallpaper, which settles the id, writes the thumbnail
 * and package under the library root, and only then updates the configuration. The configuration
 * loaded at the start supplies the root and the earlier item with the same id, while the final
 * write works on the store's current list. Thumbnail or package trouble does not stop the save; a
 * failed configuration update does.
 */
#include "commands/creative_commands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "commands/config_commands.h"
#include "commands/library_commands.h"
#include "engine/library_steps.h"
#include "library/package_writer.h"
#include "playback/host_state.h"
#include "store/folders.h"
#include "util/base64.h"
#include "util/file_io.h"
#include "util/time_text.h"
#include "util/unicode_text.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

// A missing or blank id gets a fresh UUID. Any other id is returned untrimmed, so it still matches
// the stored item exactly.
std::string creative_id(const std::optional<std::string>& id) {
  if (id && !trim_unicode_white_space(*id).empty()) return *id;
  return uuid_hyphenated_text(random_uuid_v4());
}

// The new thumbnail's path, or none when there is none to write or it cannot be written.
std::optional<std::string> write_thumbnail(const fs::path& root, const std::string& id,
                                           const std::optional<std::string>& base64) {
  // The id becomes part of the path below, so one that is not a single file name must stop here.
  if (!base64 || !is_single_file_name(id)) return std::nullopt;
  auto bytes =
      base64_decode(data_url_payload(*base64), Base64Alphabet::Standard, Base64Padding::Required);
  if (!bytes) return std::nullopt;
  const fs::path path = root / "thumbs" / (id + ".png");
  if (!write_atomic(path, *bytes)) return std::nullopt;
  return path.string();
}

std::optional<std::string> codec_of(WallpaperKind kind) {
  if (kind == WallpaperKind::Shader) return "实时渲染";
  if (kind == WallpaperKind::Scene) return "动态场景";
  return std::nullopt;
}

// Moves tags, shader and scene out of the input, so the caller must not read those afterwards.
// Favorite, adjustments, last use and thumbnail come from the existing item, because the input has
// no newer value for them; addedAt is set anew on every save.
WallpaperItem creative_item(std::string id, CreativeWallpaperInput& input,
                            const WallpaperItem* existing) {
  WallpaperItem item;
  item.id = std::move(id);
  std::string title(trim_unicode_white_space(input.title));
  item.title = title.empty() ? "自定义作品" : std::move(title);
  item.kind = input.kind;
  item.tags = std::move(input.tags);
  item.shader = std::move(input.shader);
  item.scene = std::move(input.scene);
  item.codec = codec_of(input.kind);
  item.width = 3840;
  item.height = 2160;
  item.fps = 60.0f;
  item.addedAt = rfc3339_utc(std::chrono::system_clock::now());
  if (existing) {
    item.thumbnail = existing->thumbnail;
    item.favorite = existing->favorite;
    item.adjustments = existing->adjustments;
    item.lastUsedAt = existing->lastUsedAt;
  }
  return item;
}

}  // namespace

std::optional<std::string> studio_package_name(std::string_view title, std::string_view id) {
  // sanitize_file_name gives the fallback only when nothing of the title remains, so two
  // different fallbacks tell whether the title alone gives a name.
  std::string from_title = sanitize_file_name(title, "a");
  // A title that sanitizes to "Rain" gives the same text under both fallbacks and becomes
  // "Rain.lfp", whatever the id is.
  if (from_title == sanitize_file_name(title, "b")) return from_title + ".lfp";
  if (!is_single_file_name(id)) return std::nullopt;
  return sanitize_file_name(title, id) + ".lfp";
}

CommandResult<std::pair<Config, WallpaperItem>> save_creative_wallpaper(
    const CommandContext& ctx, CreativeWallpaperInput input) {
  const CommandEnvironment& env = ctx.env;
  (void)ensure_data_dirs(env.folders);
  const Config loaded = env.store.load_config();
  std::string id = creative_id(input.id);
  const fs::path root = resolve_wallpaper_dir(loaded.settings.wallpaperDir, env.folders);
  (void)ensure_library_dirs(root);

  const WallpaperItem* existing = find_wallpaper(loaded.wallpapers, id);
  const std::optional<std::string> thumbnail = write_thumbnail(root, id, input.thumbnail_base64);
  // The id is moved away here, so the lookup and the thumbnail write have to come first. The
  // existing pointer refers into loaded, which must stay alive and unchanged until this call
  // returns.
  WallpaperItem item = creative_item(std::move(id), input, existing);
  if (thumbnail) item.thumbnail = thumbnail;

  // Exporting before the configuration update means a stored path names a package that was already
  // written.
  if (auto name = studio_package_name(item.title, item.id)) {
    const fs::path package = root / "studio" / *name;
    if (export_package(item, package)) item.path = package.string();
  }

  auto written = env.store.update_config([&](Config& config) {
    auto& list = config.wallpapers;
    // Searched again because this list is the one being updated, not the copy loaded earlier.
    auto same = std::ranges::find(list, item.id, &WallpaperItem::id);
    if (same != list.end()) {
      *same = item;
    } else {
      list.insert(list.begin(), item);
    }
  });
  if (!written) return unexpected("保存创作壁纸失败: " + written.error().to_string());
  request_surface_refresh(ctx.app);
  return std::pair{std::move(written).value(), std::move(item)};
}

void save_creative_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  auto input = call.args<CreativeWallpaperInput>();
  if (!input) return call.reject(std::move(input).error());
  reply_config_and_item(call, save_creative_wallpaper(ctx, std::move(input).value()));
}

}  // namespace lf
