/*
 * Serves the commands that read and change the stored configuration, along with the thumbnails and
 * wallpaper folder that belong to it. Small changes go through update_config, applying a profile
 * holds the store's lock over its own read and write, and save_config replaces the whole document.
 * Surfaces and window theme are touched only after the store has accepted the change, so a
 * rejected save leaves them alone.
 */
#include "commands/config_commands.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "desktop/window_theme.h"
#include "library/builtin_packages.h"
#include "model/app_rule_normalization.h"
#include "playback/host_state.h"
#include "store/builtin_catalog.h"
#include "store/folders.h"
#include "util/base64.h"
#include "util/file_io.h"

namespace lf {

namespace {

std::filesystem::path library_root(const CommandEnvironment& env, const Config& config) {
  return resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders);
}

// Every built-in item with a path, by id; a later item with the same id wins.
BuiltinPathMap builtin_paths(const Config& config) {
  BuiltinPathMap paths;
  for (const WallpaperItem& item : config.wallpapers) {
    if (item.builtin && !item.path.empty()) paths[item.id] = item.path;
  }
  return paths;
}

// Copies the profile's values over the live ones. Volume and opacity are clamped because the
// profile may hold other numbers: a volume of 1.4 becomes 1.0 and -0.2 becomes 0.0.
void apply_profile(Config& config, const WallpaperProfile& profile) {
  config.layout = profile.layout;
  config.assignments = profile.assignments;
  config.settings.audio = profile.audio;
  config.settings.volume = std::clamp(profile.volume, 0.0f, 1.0f);
  config.settings.hideDesktopIcons = profile.hideDesktopIcons;
  config.settings.taskbarStyle = profile.taskbarStyle;
  config.settings.taskbarColor = profile.taskbarColor;
  config.settings.taskbarOpacity = std::clamp(profile.taskbarOpacity, 0.0f, 1.0f);
  // A profile without a playlist keeps the one that is active instead of clearing it.
  if (profile.activePlaylistId) config.schedule.activePlaylistId = profile.activePlaylistId;
  config.activeProfileId = profile.id;
}

// The Base64 part of a data URL: after its first comma, or the whole text.
std::string_view data_url_payload(std::string_view data_url) {
  // For example, "data:image/png;base64,QUJD" gives "QUJD", and a bare "QUJD" is returned as it
  // is.
  const std::size_t comma = data_url.find(',');
  return comma == std::string_view::npos ? data_url : data_url.substr(comma + 1);
}

}  // namespace

// Changes just the paths of matching ids in the config that update_config hands over, rather than
// saving the caller's copy, which may be out of date by then.
Expected<Config, StoreError> store_builtin_paths(const ConfigStore& store,
                                                 const BuiltinPathMap& paths) {
  return store.update_config([&](Config& config) {
    for (WallpaperItem& item : config.wallpapers) {
      if (auto path = paths.find(item.id); path != paths.end()) item.path = path->second;
    }
  });
}

Expected<Config, StoreError> save_ui_theme(const ConfigStore& store, UiTheme theme) {
  return store.update_config([&](Config& config) { config.settings.uiTheme = theme; });
}

// The id becomes part of a file name, so it must not lead to another folder: "a.b" passes, "a/b"
// and ".." do not. A NUL is refused because it would end the path early in system calls.
bool is_single_file_name(std::string_view id) {
  return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
         id.find('\0') == std::string_view::npos;
}

void get_config_command(const CommandContext& ctx, CommandCall& call) {
  const CommandEnvironment& env = ctx.env;
  (void)ensure_data_dirs(env.folders);
  Config config = env.store.load_config();
  // Paths are stored only when the sync reports a change, so an ordinary read does not write the
  // file. A failed sync or store is not an error for the page, which still gets the loaded config.
  const auto synced = sync_builtin_packages(config.wallpapers, library_root(env, config));
  if (synced && *synced > 0) {
    if (auto stored = store_builtin_paths(env.store, builtin_paths(config))) {
      config = std::move(stored).value();
    }
  }
  // Set after the store step, so the probed state goes into the reply without being written to the
  // file.
  if (env.autostart_installed) config.settings.autostart = env.autostart_installed();
  reply_config(call, config);
}

namespace {

// The config of the call: read from the body's text when it reads cleanly, else as every
// command reads its arguments, with their error texts.
Expected<Config, std::string> config_argument(CommandCall& call) {
  // The direct read avoids building a JSON tree. Its failure carries no text, so the body is then
  // parsed and read again for the value or a proper error.
  if (auto config = call.text_arg<Config>("config")) return std::move(*config);
  if (!call.parse_body()) return unexpected(std::string(platform::kNotJsonText));
  return call.arg<Config>("config");
}

}  // namespace

void save_config_command(const CommandContext& ctx, CommandCall& call) {
  auto config = config_argument(call);
  if (!config) return call.reject(config.error());
  // Must come before the task below starts, so that the file and the reply hold the same
  // normalized rules.
  normalize_app_rules(config->settings);
  // The reply is the document as saved: written while the store writes the file, into a buffer
  // of about the body's size, which held the same document in the same compact form.
  const std::size_t expected_size = call.body_text_size();
  // The library may run this on another thread or defer it until reply.get(), so config must not
  // be modified from here on. On an early return the future's destructor waits for a running task,
  // and being declared after config it goes first, which keeps the captured references valid.
  auto reply = std::async(std::launch::async | std::launch::deferred,
                          [&]() -> Expected<std::string, std::string> {
                            std::string text;
                            // One sixteenth is added as slack: a body of 1600 bytes reserves 1700.
                            // A body already parsed counts as 0 and reserves nothing.
                            text.reserve(expected_size + expected_size / 16);
                            auto written = Config::serialize(*config, text);
                            if (!written) return unexpected(written.error().to_string());
                            return text;
                          });
  if (auto saved = ctx.env.store.save_config_file(*config); !saved) {
    return call.reject("保存配置失败: " + saved.error().to_string());
  }
  apply_window_theme(ctx.app, config->settings.uiTheme);
  request_surface_refresh(ctx.app);
  // The file is saved by now, so an error from here on concerns the reply alone.
  auto text = reply.get();
  if (!text) return call.reject(std::move(text).error());
  call.resolve(std::move(text).value());
}

void set_ui_theme_command(const CommandContext& ctx, CommandCall& call) {
  auto theme = call.arg<UiTheme>("theme");
  if (!theme) return call.reject(theme.error());
  // Saved first, so the window does not show a theme that was not stored.
  if (auto saved = save_ui_theme(ctx.env.store, *theme); !saved) {
    return call.reject("保存界面主题失败: " + saved.error().to_string());
  }
  apply_window_theme(ctx.app, *theme);
  reply_null(call);
}

void apply_wallpaper_profile_command(const CommandContext& ctx, CommandCall& call) {
  auto profile_id = call.arg<std::string>("profileId");
  if (!profile_id) return call.reject(profile_id.error());

  Config config;
  {
    // Held from the read to the write, so that no other holder of the lock can change the file in
    // between. The block ends before the refresh and the reply, which need no lock.
    auto lock = ctx.env.store.lock();
    if (!lock) return call.reject(lock.error().io_error().message());
    config = ctx.env.store.read_config_file(*lock);
    const auto profile =
        std::find_if(config.profiles.begin(), config.profiles.end(),
                     [&](const WallpaperProfile& p) { return p.id == *profile_id; });
    if (profile == config.profiles.end()) return call.reject("找不到指定的桌面方案预设");
    // The profile lives inside config itself; this works because apply_profile leaves
    // config.profiles untouched.
    apply_profile(config, *profile);
    if (auto written = ctx.env.store.write_config_json(config, *lock); !written) {
      return call.reject(written.error().to_string());
    }
  }
  request_surface_refresh(ctx.app);
  reply_config(call, config);
}

namespace {

struct ThumbnailArgs {
  std::string wallpaperId;
  std::string dataUrl;

  template <class V>
  static void fields(V& v) {
    v.field("wallpaperId", &ThumbnailArgs::wallpaperId);
    v.field("dataUrl", &ThumbnailArgs::dataUrl);
  }
};

}  // namespace

void save_thumbnail_base64_command(const CommandContext& ctx, CommandCall& call) {
  const auto args = call.args<ThumbnailArgs>();
  if (!args) return call.reject(args.error());
  const std::string& wallpaper_id = args->wallpaperId;
  // Checked before any folder is created or file written.
  if (!is_single_file_name(wallpaper_id)) {
    return call.reject("缩略图文件名无效: " + wallpaper_id);
  }

  const CommandEnvironment& env = ctx.env;
  (void)ensure_data_dirs(env.folders);
  const std::filesystem::path root = library_root(env, env.store.load_config());
  (void)ensure_library_dirs(root);

  auto bytes = base64_decode(data_url_payload(args->dataUrl), Base64Alphabet::Standard,
                             Base64Padding::Required);
  if (!bytes) return call.reject("缩略图解码失败: " + bytes.error());
  const std::filesystem::path thumbnail = root / "thumbs" / (wallpaper_id + ".png");
  // The image is written before the config mentions it, so a failed write leaves the stored
  // thumbnail path as it was.
  if (auto written = write_atomic(thumbnail, *bytes); !written) {
    return call.reject(written.error().message());
  }

  auto stored = env.store.update_config([&](Config& config) {
    const auto item = std::find_if(config.wallpapers.begin(), config.wallpapers.end(),
                                   [&](const WallpaperItem& w) { return w.id == wallpaper_id; });
    // An id that matches no wallpaper changes nothing here, and the call still answers with the
    // config.
    if (item != config.wallpapers.end()) item->thumbnail = thumbnail.string();
  });
  if (!stored) return call.reject(stored.error().to_string());
  reply_config(call, *stored);
}

void open_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call) {
  // The sync works on this local copy and nothing is stored; its result is ignored, so the folder
  // is opened even when the sync fails.
  Config config = ctx.env.store.load_config();
  const std::filesystem::path root = library_root(ctx.env, config);
  (void)sync_builtin_packages(config.wallpapers, root);
  if (auto opened = ctx.app.platform->opener.open(root.string()); !opened) {
    return call.reject("无法在访达中打开壁纸目录: " + opened.error());
  }
  reply_null(call);
}

}  // namespace lf
