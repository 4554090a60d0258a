// The starting values of a new work and the fixed tables of the studio's controls.

export const defaultStudioShader = Object.freeze({
  preset: "aurora",
  speed: 0.95,
  intensity: 1.05,
  audioReactive: true,
  mouseParallax: true,
  colorA: "#34d399",
  colorB: "#38bdf8",
  colorC: "#070e1d",
});

export const defaultStudioScene = Object.freeze({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  parallaxStrength: 0.045,
  layers: Object.freeze([]),
  particles: Object.freeze({
    kind: "fireflies",
    count: 110,
    speed: 0.85,
    size: 1.15,
    color: "#fde68a",
    wind: 0.12,
    audioPulse: true,
  }),
  widgets: Object.freeze({
    showClock: true,
    clock24h: true,
    showDate: true,
    showSpectrum: true,
    showCountdown: false,
    countdownTitle: "",
    countdownDate: "",
    showSystemStats: false,
    greeting: "保持热爱，奔赴山海",
    position: "center",
    opacity: 0.94,
  }),
});

// What a scene without photo motion edits.
export const defaultPhotoMotion = Object.freeze({ enabled: false, speed: 1, strength: 1, regions: Object.freeze([]) });

// The three colours each preset brings along, in the order its buttons appear.
export const shaderPresetColours = Object.freeze({
  aurora: ["#34d399", "#38bdf8", "#070e1d"],
  clouds: ["#f59e0b", "#60a5fa", "#0f172a"],
  rainwindow: ["#f59e0b", "#38bdf8", "#090d1a"],
  nebula: ["#a855f7", "#ec4899", "#080614"],
  ocean: ["#0ea5e9", "#22d3ee", "#041221"],
  cybergrid: ["#f43f5e", "#38bdf8", "#0a0718"],
  silk: ["#818cf8", "#f472b6", "#090b18"],
  spectrum: ["#38bdf8", "#c084fc", "#070b14"],
});

export const motionEffectStyles = Object.freeze([
  { effect: "waterRipple", label: "水波纹", colour: "#38bdf8", hint: "适合湖面、海洋、倒影、雨幕" },
  { effect: "windSway", label: "微风飘动", colour: "#34d399", hint: "适合发丝、树叶、花草、云雾" },
  { effect: "breathingGlow", label: "呼吸发光", colour: "#f59e0b", hint: "适合灯笼、霓虹灯、星光、眼睛" },
  { effect: "depthFloat", label: "2.5D 景深悬浮", colour: "#a78bfa", hint: "适合前景人物、漂浮物件随鼠标视差" },
]);

export function effectColour(effect) {
  return motionEffectStyles.find((style) => style.effect === effect)?.colour ?? motionEffectStyles[0].colour;
}
