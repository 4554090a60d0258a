#pragma once

// The lock-screen picture: "lockscreen.png" in the data folder, written from a snapshot the
// main window rendered. This platform offers no call that sets the system's lock screen, so
// the work always ends with a text for the user. Blocking work for a worker thread.

#include <optional>
#include <string>

#include "store/config_store.h"
#include "store/folders.h"

namespace lf {

// The still picture that can stand for the item: its own file for an image, else its
// thumbnail; each only when it is a regular file.
std::optional<std::string> still_file_of(const WallpaperItem& item);

// Writes the snapshot (a Base64 data URL) when one is given, else checks that the chosen
// item (by id, else the first assignment's, else the first in the library) has a still
// picture. Gives the text to answer with; on this platform always a rejection:
// "当前平台暂不支持一键同步系统锁屏壁纸" once everything was prepared, or "解码锁屏快照失败: {}",
// "写入锁屏快照失败: {}", "当前没有可同步的壁纸", or the text about the missing still picture.
std::string sync_lockscreen_wallpaper_blocking(const std::optional<std::string>& wallpaper_id,
                                               const std::optional<std::string>& snapshot_data_url,
                                               const FolderEnvironment& folders,
                                               const ConfigStore& store);

}  // namespace lf
