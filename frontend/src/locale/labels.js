// Label tables of the model's enum values, per locale, and the Chinese-only tables.

export const labelTables = {
  zh: {
    kind: { video: "视频", image: "图片", shader: "光影", scene: "场景", web: "网页" },
    fit: { cover: "充满屏幕", contain: "完整适应", stretch: "拉伸铺满", center: "原始居中" },
    battery: { keep: "保持正常播放", reduce30: "自动降至 30 帧", pause: "自动暂停壁纸" },
    taskbarStyle: {
      system: "系统默认样式",
      transparent: "全透明沉浸",
      acrylic: "亚克力毛玻璃（推荐）",
      blur: "柔光渐变融入",
      solid: "自定义纯色",
    },
  },
  en: {
    kind: { video: "Video", image: "Image", shader: "Shader", scene: "Scene", web: "Web" },
    fit: { cover: "Fill Screen", contain: "Fit Inside", stretch: "Stretch", center: "Center" },
    battery: { keep: "Keep Full Speed", reduce30: "Cap at 30 FPS", pause: "Pause Playback" },
    taskbarStyle: {
      system: "System Default",
      transparent: "Clear Transparent",
      acrylic: "Acrylic Frosted Glass",
      blur: "Soft Gradient Fade",
      solid: "Custom Solid Color",
    },
  },
};

export const particleLabels = {
  none: "关闭粒子",
  snow: "冬日飘雪",
  rain: "细雨涟漪",
  fireflies: "暖光萤火",
  stars: "静谧星尘",
  sakura: "樱花飘落",
  embers: "余烬微光",
};

export const widgetPositionLabels = {
  center: "画面中央",
  topLeft: "左上角",
  topRight: "右上角",
  bottomLeft: "左下角",
  bottomRight: "右下角",
};

export const shaderPresetLabels = {
  aurora: "极光雪山湖",
  clouds: "云海晨曦",
  rainwindow: "雨夜霓虹窗",
  nebula: "深空星云",
  ocean: "深海光影",
  cybergrid: "雨夜赛博",
  silk: "流光绸缎",
  spectrum: "声学舞台",
};

const WEEKDAY_SHORT = ["一", "二", "三", "四", "五", "六", "日"];

// Monday first; 7 is Sunday, as everywhere in the program.
export const weekdayNames = WEEKDAY_SHORT.map((short, i) => ({ num: i + 1, short, full: `星期${short}` }));

export const holidayPresets = [
  { name: "元旦新年", month: 1, day: 1 },
  { name: "情人节", month: 2, day: 14 },
  { name: "劳动节", month: 5, day: 1 },
  { name: "儿童节", month: 6, day: 1 },
  { name: "国庆节", month: 10, day: 1 },
  { name: "平安夜", month: 12, day: 24 },
  { name: "圣诞节", month: 12, day: 25 },
];

export const cityPresets = [
  { name: "北京", latitude: 39.9042, longitude: 116.4074 },
  { name: "上海", latitude: 31.2304, longitude: 121.4737 },
  { name: "广州", latitude: 23.1291, longitude: 113.2644 },
  { name: "深圳", latitude: 22.5431, longitude: 114.0579 },
  { name: "杭州", latitude: 30.2741, longitude: 120.1551 },
  { name: "成都", latitude: 30.5728, longitude: 104.0668 },
  { name: "西安", latitude: 34.3416, longitude: 108.9398 },
  { name: "武汉", latitude: 30.5928, longitude: 114.3055 },
  { name: "香港", latitude: 22.3193, longitude: 114.1694 },
  { name: "台北", latitude: 25.033, longitude: 121.5654 },
  { name: "新加坡", latitude: 1.3521, longitude: 103.8198 },
  { name: "东京", latitude: 35.6762, longitude: 139.6503 },
];

function matrixRow(featureZh, featureEn, windows, macos, linux, harmony, android) {
  return { featureZh, featureEn, windows, macos, linux, harmony, android };
}

export const platformMatrix = [
  matrixRow(
    "4K / 8K 硬件解码与实时光影",
    "4K / 8K Video & Realtime Shaders",
    "D3D11 + 硬件解码",
    "WebGL2 + Metal",
    "WebGL2 (X11/Wayland)",
    "WebGL2 预览 + 相册导出",
    "GLES 3.0 原生动态壁纸",
  ),
  matrixRow(
    "多显示器每屏独立 / 跨屏全景",
    "Multi-Monitor Per-Monitor & Span",
    "完整支持",
    "完整支持",
    "支持（GNOME 助手）",
    "单屏 / 平板适配",
    "单屏主屏 + 锁屏",
  ),
  matrixRow(
    "自动切换（星期 / 生日 / 日出日落 / 轮播）",
    "Automation (Weekday / Birthday / Solar / Playlist)",
    "完整支持",
    "完整支持",
    "完整支持",
    "应用内排期方案",
    "后台自动切换",
  ),
  matrixRow(
    "桌面图标隐藏 / 任务栏透明 / 全局快捷键",
    "Hide Desktop Icons / Taskbar Styling / Global Hotkeys",
    "Windows 专属支持",
    "暂不适用",
    "暂不适用",
    "暂不适用",
    "暂不适用",
  ),
  matrixRow(
    "系统音频实时律动",
    "System Audio Reactive Spectrum",
    "WASAPI 回环采样",
    "平滑律动模拟",
    "平滑律动模拟",
    "平滑律动模拟",
    "平滑律动模拟",
  ),
];
