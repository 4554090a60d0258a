// The Creative Studio page's state and its edits, free of React.

import { ERASER, paintAt, photoMotionOf } from "./painting.js";
import { defaultPhotoMotion, defaultStudioScene, defaultStudioShader, shaderPresetColours } from "./studioDefaults.js";
import { parseTags, tagsText } from "./tags.js";

export const DEFAULT_BRUSH = "waterRipple";
export const DEFAULT_BRUSH_RADIUS = 0.11;
const COUNTDOWN_TITLE = "重要日子";
const COUNTDOWN_DATE = "01-01";

function startTitle(item) {
  if (!item) return "我的动态场景";
  return item.builtin ? `${item.title}（改版）` : (item.title ?? "");
}

export function initialStudioState(item) {
  return {
    mode: item?.kind === "shader" ? "shader" : "scene",
    editingId: item && !item.builtin ? item.id : null,
    title: startTitle(item),
    tagsText: tagsText(item),
    shader: item?.shader ?? defaultStudioShader,
    scene: item?.scene ?? defaultStudioScene,
    shaderError: null,
    codeEditorOpen: false,
    saving: false,
    painting: false,
    brush: DEFAULT_BRUSH,
    brushRadius: DEFAULT_BRUSH_RADIUS,
  };
}

const withPhotoMotion = (state, changes) => ({
  ...state,
  scene: { ...state.scene, photoMotion: { ...photoMotionOf(state.scene), ...changes } },
});

function withCountdown(widgets, on) {
  if (!on) return { ...widgets, showCountdown: false };
  return {
    ...widgets,
    showCountdown: true,
    countdownTitle: widgets.countdownTitle || COUNTDOWN_TITLE,
    countdownDate: widgets.countdownDate || COUNTDOWN_DATE,
  };
}

function withoutKey(record, key) {
  const rest = { ...record };
  delete rest[key];
  return rest;
}

function withCustomGlsl(shader, text) {
  return text ? { ...shader, customGlsl: text } : withoutKey(shader, "customGlsl");
}

function painted(state, point) {
  if (state.mode !== "scene" || !state.painting || !point) return state;
  const before = photoMotionOf(state.scene);
  const after = paintAt(before, point, state.brush, state.brushRadius);
  return after === before ? state : { ...state, scene: { ...state.scene, photoMotion: after } };
}

// Actions: set (page fields), shader / scene / particles / widgets / photoMotion (merge
// changes), preset, customGlsl, countdown, backgroundImage, painting, brush, paint, clearRegions,
// saved.
export function studioReducer(state, action) {
  switch (action.type) {
    case "set":
      return { ...state, ...action.changes };
    case "shader":
      return { ...state, shader: { ...state.shader, ...action.changes } };
    case "scene":
      return { ...state, scene: { ...state.scene, ...action.changes } };
    case "particles":
      return { ...state, scene: { ...state.scene, particles: { ...state.scene.particles, ...action.changes } } };
    case "widgets":
      return { ...state, scene: { ...state.scene, widgets: { ...state.scene.widgets, ...action.changes } } };
    case "photoMotion":
      return withPhotoMotion(state, action.changes);
    case "preset": {
      const [colorA, colorB, colorC] = shaderPresetColours[action.preset] ?? shaderPresetColours.aurora;
      return { ...state, shader: { ...state.shader, preset: action.preset, colorA, colorB, colorC } };
    }
    case "customGlsl":
      return { ...state, shader: withCustomGlsl(state.shader, action.text) };
    case "countdown":
      return { ...state, scene: { ...state.scene, widgets: withCountdown(state.scene.widgets, action.on) } };
    case "backgroundImage":
      return {
        ...state,
        scene: action.path
          ? { ...state.scene, backgroundImage: action.path }
          : withoutKey(state.scene, "backgroundImage"),
      };
    case "painting": {
      const next = { ...state, painting: action.on };
      return action.on && !photoMotionOf(state.scene).enabled ? withPhotoMotion(next, { enabled: true }) : next;
    }
    case "brush":
      return studioReducer({ ...state, brush: action.brush }, { type: "painting", on: true });
    case "paint":
      return painted(state, action.point);
    case "clearRegions":
      return withPhotoMotion(state, { regions: [] });
    case "saved":
      return { ...state, editingId: action.item.id };
    default:
      return state;
  }
}

export const isEraser = (brush) => brush === ERASER;

export function regionsOf(state) {
  return photoMotionOf(state.scene).regions ?? defaultPhotoMotion.regions;
}

// The item the stage shows while the work is edited.
export function previewItem(state, now = new Date()) {
  const shader = state.mode === "shader";
  const item = {
    id: state.editingId ?? "studio-preview",
    title: state.title || "创作预览",
    path: "",
    kind: state.mode,
    width: 3840,
    height: 2160,
    codec: shader ? "实时渲染" : "动态场景",
    fps: 60,
    addedAt: now.toISOString(),
    tags: parseTags(state.tagsText),
    favorite: false,
    builtin: false,
    variants: [],
  };
  return shader ? { ...item, shader: state.shader } : { ...item, scene: state.scene };
}

// The arguments of save_creative_wallpaper for the work as it stands.
export function saveInput(state, thumbnailBase64) {
  const shader = state.mode === "shader";
  const title = state.title.trim() || (shader ? "自定义光影" : "自定义场景");
  return {
    id: state.editingId,
    title,
    kind: state.mode,
    tags: parseTags(state.tagsText),
    shader: shader ? state.shader : null,
    scene: shader ? null : state.scene,
    thumbnailBase64: thumbnailBase64 ?? null,
  };
}
