import { pauseDurationLabel } from "./pauseOptions.js";

// The engine dock's commands. `shell` carries what they act on:
//   api              the host command wrappers
//   status           the last engine status, null while the engine cannot be asked
//   setStatus(fn)    updates the shell's status copy
//   refreshStatus(force)
//   setConfig(fn)    updates the working config
//   showToast(message, isError)
//   texts, english   the current locale's table and whether it is English
// Every rejection ends as an error toast.

async function guarded(shell, work) {
  try {
    await work();
  } catch (error) {
    shell.showToast(String(error), true);
  }
}

export function startOrTogglePause(shell) {
  return guarded(shell, async () => {
    if (!shell.status) {
      await shell.api.ensureEngine();
      await shell.refreshStatus(true);
      shell.showToast("动态壁纸已启动");
      return;
    }
    const paused = await shell.api.enginePause(!shell.status.paused);
    shell.setStatus((current) => (current ? { ...current, paused } : current));
    shell.showToast(paused ? "已暂停动态壁纸" : "已恢复播放");
  });
}

export function pauseFor(shell, minutes) {
  return guarded(shell, async () => {
    if (!shell.status) await shell.api.ensureEngine();
    await shell.api.enginePause(true, minutes);
    await shell.refreshStatus(true);
    shell.showToast(shell.texts.status.pauseForToast.replace("{n}", pauseDurationLabel(minutes, shell.english)));
  });
}

async function switchWallpaper(shell, command, message) {
  return guarded(shell, async () => {
    await shell.api[command]();
    await shell.refreshStatus(true);
    const config = await shell.api.getConfig();
    shell.setConfig(() => config);
    shell.showToast(message);
  });
}

export const nextWallpaper = (shell) => switchWallpaper(shell, "nextWallpaper", "已切换到下一张壁纸");
export const randomWallpaper = (shell) => switchWallpaper(shell, "randomWallpaper", "已随机切换壁纸");

export function toggleDesktopIcons(shell) {
  return guarded(shell, async () => {
    const hidden = await shell.api.toggleDesktopIcons();
    shell.setStatus((current) => (current ? { ...current, iconsHidden: hidden } : current));
    shell.setConfig((config) => ({ ...config, settings: { ...config.settings, hideDesktopIcons: hidden } }));
    shell.showToast(hidden ? "已隐藏桌面图标" : "已显示桌面图标");
  });
}
