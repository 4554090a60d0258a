// Texts of the Settings view the locale tables lack, as [Chinese, English] pairs picked by
// `english`. Toasts the view has only in Chinese are shown in both languages.

const LABELS = {
  migrateLabel: ["更改目录时自动迁移已有壁纸文件", "Migrate existing files when changing folder"],
  moving: [
    "正在迁移壁纸文件，请稍候…（迁移期间不显示逐个文件的进度）",
    "Moving wallpaper files… (per-file progress is not reported while they move)",
  ],
  moveFailed: ["迁移失败，已有壁纸未受影响：", "The move failed; no wallpaper was lost: "],
  languageZh: ["简体中文 (CNY ¥)", "简体中文 (CNY ¥)"],
  languageEn: ["English (USD $)", "English (USD $)"],
  crashRefresh: ["刷新", "Refresh"],
  crashClear: ["清理", "Clear"],
  crashEmpty: ["暂无崩溃报告", "No crash reports"],
  lightingTitle: ["RGB 外设与氛围灯效联动（OpenRGB / Razer / WLED）", "RGB Peripheral & Ambient LED Sync"],
  ledEnabled: ["开启壁纸主色调 / 音频律动灯效同步", "Enable wallpaper ambient LED sync"],
  ledProvider: ["灯效协议", "Protocol"],
  ledHost: ["OpenRGB 服务主机", "OpenRGB Host"],
  ledPort: ["SDK 端口", "SDK Port"],
  ledWebhook: ["WLED / Webhook 地址", "Webhook Endpoint URL"],
  ledBrightness: ["灯效亮度", "Brightness"],
  ledSmoothing: ["渐变平滑度", "Color Smoothing"],
  ledTest: ["测试灯效连接并同步颜色", "Test LED Sync Now"],
  ledHint: [
    "请确保本机已开启 OpenRGB SDK Server 或雷蛇 Chroma Connect。",
    "Make sure OpenRGB SDK Server or Synapse Chroma Connect is running.",
  ],
  codecHardware: ["硬件加速就绪", "Hardware Accelerated"],
  codecSoftware: ["标准播放支持", "Standard Playback"],
  codecMissing: ["未安装扩展", "Extension Not Installed"],
  themeCurrent: ["当前主题", "Current theme"],
};

const PROVIDERS = {
  openRgb: ["OpenRGB SDK（默认端口 6742）", "OpenRGB SDK (default port 6742)"],
  razerChroma: ["Razer Chroma SDK（雷云）", "Razer Chroma SDK"],
  webhook: ["WLED / 自定义 JSON Webhook", "WLED / Custom JSON Webhook"],
};

const TRANSITIONS = {
  fade: ["平滑淡入淡出（推荐）", "Smooth Fade (Recommended)"],
  slide: ["轻柔滑动", "Gentle Slide"],
  zoom: ["景深轻缩放", "Subtle Zoom"],
  none: ["无过渡（立即切换）", "Instant (No Transition)"],
};

export const LED_WEBHOOK_PLACEHOLDER = "http://192.168.1.50/json/state";

export function settingsLabels(english) {
  const index = english ? 1 : 0;
  const pickAll = (table) => Object.fromEntries(Object.entries(table).map(([key, pair]) => [key, pair[index]]));
  const pick = (zh, en) => (english ? en : zh);
  return {
    ...pickAll(LABELS),
    providers: pickAll(PROVIDERS),
    transitions: pickAll(TRANSITIONS),
    builtinCount: (n) => pick(`内置壁纸包：${n} 款（位于 内置壁纸/）`, `Built-in packs: ${n}`),
    fileTotals: (n, size) => pick(`目录共 ${n} 个文件 · 占用 ${size}`, `Total files: ${n} (${size})`),
    moved: (dir, n) => pick(`已切换到 ${dir}，迁移 ${n} 个文件`, `Now using ${dir}; ${n} file(s) moved`),
    counted: (label, n) => `${label}（${n}）`,
    fps: (n) => pick(`${n} 帧 / 秒`, `${n} FPS`),
    vram: (mb) => (mb === 512 ? pick("512 MB（推荐）", "512 MB (Recommended)") : `${mb} MB`),
    percentSuffix: (label, value) => `${label}（${value}%）`,
    msSuffix: (label, ms) => `${label}（${ms} ms）`,
    colonPercent: (label, value) => `${label}：${value}%`,
    atMost: (n) => `≤ ${n}%`,
  };
}

export function settingsToasts(english) {
  const pick = (zh, en) => (english ? en : zh);
  return {
    folderMoved: (result) =>
      pick(
        `已切换壁纸存储目录（迁移 ${result.migratedFiles} 个文件，已生成 ${result.storage?.builtinCount ?? 0} 款内置壁纸）`,
        `Wallpaper folder updated (${result.migratedFiles} file(s) migrated)`,
      ),
    folderReset: (result) =>
      pick(
        `已恢复为程序同级默认壁纸目录（迁移 ${result.migratedFiles} 个文件）`,
        `Restored default exe-adjacent folder (${result.migratedFiles} file(s) migrated)`,
      ),
    telemetry: (on) =>
      on
        ? pick("已开启匿名使用统计（不含个人信息）", "Anonymous metrics enabled")
        : pick("已关闭匿名使用统计", "Anonymous metrics disabled"),
    crashCleared: (n) => pick(`已清理 ${n} 份本地崩溃日志`, `Cleared ${n} crash log(s)`),
    autostart: (on) => (on ? "已开启开机自启动" : "已关闭开机自启动"),
    gnomeInstalled: (folder) => `已安装 GNOME 扩展至 ${folder}`,
    backupExported: "已导出配置备份文件",
    backupDownloaded: "已下载配置备份 JSON",
    backupRestored: "已从备份恢复规则与偏好设置",
    backupImported: "已导入配置备份",
  };
}
