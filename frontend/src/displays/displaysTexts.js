// Texts of the Displays view as [Chinese, English] pairs, picked by `english`. Toasts the
// view has only in Chinese are shown in both languages.

const quoted = (text) => `"${text}"`;

const LABELS = {
  cloneTitle: ["镜像同屏", "Clone"],
  cloneDesc: ["所有显示器同步显示同一张壁纸", "Mirror the same wallpaper across displays"],
  perMonitorTitle: ["每屏独立", "Per-Monitor"],
  perMonitorDesc: ["为每台显示器分别指定不同壁纸", "Assign independent wallpapers to each display"],
  spanTitle: ["跨屏全景", "Span Panorama"],
  spanDesc: ["将一张超宽高清壁纸无缝横跨全部屏幕", "Stretch one ultra-wide wallpaper seamlessly across all monitors"],
  fitLabel: ["画面填充方式", "Scaling Fit"],
  assignedWallpaper: ["当前壁纸", "Current Wallpaper"],
  primaryTag: ["主屏", "Primary"],
  hdrSupported: ["支持 HDR", "HDR Capable"],
  hdrActive: ["HDR 已开启", "HDR Active"],
  mapLabel: ["显示器排列", "Display arrangement"],
  layoutLabel: ["多屏显示模式", "Multi-display layout"],
  panelShared: ["当前壁纸与缩放设置", "Current Wallpaper & Scaling"],
  primaryFallback: ["主显示器", "Primary Display"],
  chooseWallpaper: ["请选择壁纸", "Choose a wallpaper"],
  profilesTitle: ["整套桌面方案预设（一键切换 / 托盘直达）", "Desktop Profiles (One-Click Switch)"],
  profilesDesc: [
    "将当前各屏壁纸、声音状态、任务栏配色与隐藏图标打包保存为方案，支持托盘右键一键切换（如：办公护眼 / 游戏沉浸 / 投屏纯净）。",
    "Save multi-monitor assignments, taskbar style, audio & desktop icon state as named presets.",
  ],
  profileSave: ["保存当前桌面为方案", "Save Current Setup"],
  profilePlaceholder: ["输入方案名称（如：办公护眼、游戏沉浸、投屏纯净）", "Preset name (e.g. Work Focus, Gaming)"],
  profileActive: ["当前", "Active"],
  profileDelete: ["删除方案", "Delete profile"],
};

export function displaysLabels(english) {
  const index = english ? 1 : 0;
  const labels = Object.fromEntries(Object.entries(LABELS).map(([key, pair]) => [key, pair[index]]));
  labels.panelSelected = (name) => (english ? `Selected display: ${name}` : `当前选中屏幕：${name}`);
  return labels;
}

export function displaysToasts(english) {
  return {
    layoutSaved: "已更新多屏显示模式",
    profileSaved: (name) =>
      english ? `Saved desktop profile ${quoted(name)}` : `已保存桌面方案「${name}」（同步至托盘右键快捷切换）`,
    profileApplied: (name) => (english ? `Switched to profile ${quoted(name)}` : `已一键切换桌面方案「${name}」`),
    profileDeleted: english ? "Profile deleted" : "已删除桌面方案预设",
  };
}
