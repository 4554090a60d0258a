// The front end's copy of the native built-in catalogue, in catalogue order. Only the browser
// store uses it; builtins.fixture.json pins it to the native list.

import { defaultAdjustments } from "./adjustments.js";

const ADDED_AT = "2026-12-13T00:00:00Z";

function head(id, title, kind, codec, favorite, tags) {
  return {
    id,
    title,
    path: "",
    kind,
    width: 3840,
    height: 2160,
    codec,
    fps: 60,
    addedAt: ADDED_AT,
    tags,
    favorite,
    builtin: true,
    variants: [],
  };
}

function shader(id, title, codec, favorite, tags, [preset, speed, intensity, colorA, colorB, colorC]) {
  return {
    ...head(id, title, "shader", codec, favorite, tags),
    shader: { preset, speed, intensity, audioReactive: true, mouseParallax: true, colorA, colorB, colorC },
    adjustments: { ...defaultAdjustments },
  };
}

function scene(id, title, favorite, tags, { background, parallax, particles, widgets }) {
  return {
    ...head(id, title, "scene", "动态场景", favorite, tags),
    scene: {
      backgroundColorA: background[0],
      backgroundColorB: background[1],
      parallaxStrength: parallax,
      layers: [],
      particles: { ...particles, audioPulse: true },
      widgets: {
        showClock: true,
        clock24h: true,
        showDate: true,
        showSpectrum: false,
        showCountdown: false,
        countdownTitle: "",
        countdownDate: "",
        showSystemStats: false,
        showMediaCard: false,
        greeting: "",
        position: "center",
        opacity: 1,
        ...widgets,
      },
    },
    adjustments: { ...defaultAdjustments },
  };
}

const REALTIME = "实时渲染";

function particles(kind, count, speed, size, color, wind) {
  return { kind, count, speed, size, color, wind };
}

// A fresh list on every call, so callers may change what they get.
export function builtinWallpaperList() {
  return [
    shader("builtin-aurora", "极光雪山湖", REALTIME, true, ["极光", "雪山", "写实", "4K", "内置"], [
      "aurora", 0.9, 1.05, "#34d399", "#38bdf8", "#070e1d",
    ]),
    shader("builtin-clouds", "云海晨曦", REALTIME, true, ["云海", "日出", "写实", "4K", "内置"], [
      "clouds", 0.85, 1.05, "#f59e0b", "#60a5fa", "#0f172a",
    ]),
    shader("builtin-rainwindow", "雨夜霓虹窗", REALTIME, true, ["雨滴", "夜景", "写实", "4K", "内置"], [
      "rainwindow", 0.9, 1.05, "#f59e0b", "#38bdf8", "#090d1a",
    ]),
    shader("builtin-nebula", "深空星云", REALTIME, false, ["宇宙", "星云", "内置"], [
      "nebula", 0.8, 1, "#a855f7", "#ec4899", "#080614",
    ]),
    shader("builtin-ocean", "深海光影", REALTIME, false, ["海洋", "互动", "内置"], [
      "ocean", 0.85, 1, "#0ea5e9", "#22d3ee", "#041221",
    ]),
    shader("builtin-cybergrid", "赛博霓虹", REALTIME, false, ["赛博", "音频律动", "内置"], [
      "cybergrid", 1, 1.1, "#f43f5e", "#38bdf8", "#0a0718",
    ]),
    shader("builtin-spectrum", "声波律动", "音频响应", false, ["音乐", "频谱", "内置"], [
      "spectrum", 1, 1.2, "#38bdf8", "#c084fc", "#070b14",
    ]),
    scene("builtin-firefly-clock", "星夜萤火时钟", true, ["时钟", "萤火虫", "场景", "内置"], {
      background: ["#081226", "#172d4f"],
      parallax: 0.045,
      particles: particles("fireflies", 110, 0.85, 1.15, "#fde68a", 0.12),
      widgets: { showSpectrum: true, greeting: "保持热爱，奔赴山海", opacity: 0.94 },
    }),
    scene("builtin-sakura-countdown", "樱吹雪纪念时钟", false, ["樱花", "倒计时", "时钟", "内置"], {
      background: ["#140c1c", "#2a173b"],
      parallax: 0.04,
      particles: particles("sakura", 95, 0.8, 1.1, "#fbcfe8", 0.25),
      widgets: {
        showCountdown: true,
        countdownTitle: "新年",
        countdownDate: "2027-01-01",
        greeting: "愿岁岁常欢愉，万事皆胜意",
        opacity: 0.95,
      },
    }),
    scene("builtin-minimal-stats", "极简星尘仪表盘", false, ["极简", "监控", "护眼", "内置"], {
      background: ["#060b14", "#101d30"],
      parallax: 0.03,
      particles: particles("stars", 130, 0.5, 0.9, "#bae6fd", 0.05),
      widgets: { showSpectrum: true, showSystemStats: true, opacity: 0.92 },
    }),
  ];
}

export function deepFreeze(value) {
  if (value && typeof value === "object") {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

export const builtinWallpapers = deepFreeze(builtinWallpaperList());
