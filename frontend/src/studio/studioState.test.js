import { describe, expect, it } from "vitest";
import { defaultStudioScene, defaultStudioShader } from "./studioDefaults.js";
import { initialStudioState, previewItem, saveInput, studioReducer } from "./studioState.js";

const builtinShader = {
  id: "builtin-aurora",
  title: "极光",
  kind: "shader",
  builtin: true,
  tags: ["极光", "内置"],
  shader: { ...defaultStudioShader, preset: "nebula" },
};
const ownScene = {
  id: "own-1",
  title: "我的湖",
  kind: "scene",
  tags: [],
  scene: { ...defaultStudioScene, backgroundColorA: "#000000" },
};

describe("initialStudioState", () => {
  it.each([
    ["a new work", undefined, { mode: "scene", editingId: null, title: "我的动态场景", tagsText: "原创, 动态" }],
    [
      "a built-in shader",
      builtinShader,
      { mode: "shader", editingId: null, title: "极光（改版）", tagsText: "极光, 内置" },
    ],
    ["an own scene", ownScene, { mode: "scene", editingId: "own-1", title: "我的湖", tagsText: "" }],
  ])("%s", (_, item, expected) => {
    expect(initialStudioState(item)).toMatchObject({
      ...expected,
      painting: false,
      brush: "waterRipple",
      brushRadius: 0.11,
      saving: false,
    });
  });

  it("takes the item's settings, or the defaults", () => {
    expect(initialStudioState(builtinShader).shader.preset).toBe("nebula");
    expect(initialStudioState(builtinShader).scene).toBe(defaultStudioScene);
    expect(initialStudioState(undefined).shader).toBe(defaultStudioShader);
  });
});

const run = (state, ...actions) => actions.reduce(studioReducer, state);

describe("studioReducer", () => {
  const start = initialStudioState(undefined);

  it.each([
    [
      "a preset brings its three colours",
      [{ type: "preset", preset: "cybergrid" }],
      (s) => s.shader,
      { ...defaultStudioShader, preset: "cybergrid", colorA: "#f43f5e", colorB: "#38bdf8", colorC: "#0a0718" },
    ],
    [
      "an empty own shader removes the key",
      [
        { type: "customGlsl", text: "void main(){}" },
        { type: "customGlsl", text: "" },
      ],
      (s) => "customGlsl" in s.shader,
      false,
    ],
    [
      "turning the countdown on fills the empty title and date",
      [{ type: "countdown", on: true }],
      (s) => [s.scene.widgets.countdownTitle, s.scene.widgets.countdownDate, s.scene.widgets.showCountdown],
      ["重要日子", "01-01", true],
    ],
    [
      "turning the countdown on keeps a title already there",
      [
        { type: "widgets", changes: { countdownTitle: "生日", countdownDate: "05-20" } },
        { type: "countdown", on: true },
      ],
      (s) => [s.scene.widgets.countdownTitle, s.scene.widgets.countdownDate],
      ["生日", "05-20"],
    ],
    [
      "clearing the background image removes the key",
      [
        { type: "backgroundImage", path: "/p/lake.png" },
        { type: "backgroundImage", path: null },
      ],
      (s) => "backgroundImage" in s.scene,
      false,
    ],
    [
      "painting on enables photo motion",
      [{ type: "painting", on: true }],
      (s) => [s.painting, s.scene.photoMotion.enabled],
      [true, true],
    ],
    [
      "choosing a brush turns painting on",
      [{ type: "brush", brush: "eraser" }],
      (s) => [s.brush, s.painting, s.scene.photoMotion.enabled],
      ["eraser", true, true],
    ],
    [
      "a touch outside painting mode paints nothing",
      [{ type: "paint", point: { x: 0.5, y: 0.5 } }],
      (s) => s.scene.photoMotion,
      undefined,
    ],
    [
      "a touch in shader mode paints nothing",
      [
        { type: "painting", on: true },
        { type: "set", changes: { mode: "shader" } },
        { type: "paint", point: { x: 0.5, y: 0.5 } },
      ],
      (s) => s.scene.photoMotion.regions,
      [],
    ],
    [
      "two touches while painting give two regions, clearing removes them",
      [
        { type: "painting", on: true },
        { type: "paint", point: { x: 0.2, y: 0.2 } },
        { type: "paint", point: { x: 0.7, y: 0.6 } },
      ],
      (s) => [s.scene.photoMotion.regions.length, run(s, { type: "clearRegions" }).scene.photoMotion.regions],
      [2, []],
    ],
    [
      "the mode switch keeps both works",
      [
        { type: "preset", preset: "silk" },
        { type: "particles", changes: { count: 40 } },
        { type: "set", changes: { mode: "shader" } },
      ],
      (s) => [s.shader.preset, s.scene.particles.count, s.scene.particles.wind],
      ["silk", 40, 0.12],
    ],
    [
      "a save makes later saves update the item",
      [{ type: "saved", item: { id: "new-id" } }],
      (s) => s.editingId,
      "new-id",
    ],
  ])("%s", (_, actions, read, expected) => {
    expect(read(run(start, ...actions))).toEqual(expected);
  });
});

describe("previewItem and saveInput", () => {
  const now = new Date("2026-05-01T08:00:00Z");

  it("shows the work as an item of its mode", () => {
    const state = run(initialStudioState(undefined), { type: "set", changes: { title: "", tagsText: "a，b c" } });
    expect(previewItem(state, now)).toEqual({
      id: "studio-preview",
      title: "创作预览",
      path: "",
      kind: "scene",
      width: 3840,
      height: 2160,
      codec: "动态场景",
      fps: 60,
      addedAt: "2026-05-01T08:00:00.000Z",
      tags: ["a", "b", "c"],
      favorite: false,
      builtin: false,
      variants: [],
      scene: defaultStudioScene,
    });
    const shader = run(state, { type: "set", changes: { mode: "shader" } });
    expect(previewItem(shader, now)).toMatchObject({ kind: "shader", codec: "实时渲染", shader: defaultStudioShader });
    expect(previewItem(shader, now)).not.toHaveProperty("scene");
  });

  it.each([
    ["a blank scene title", "scene", "   ", "自定义场景"],
    ["a blank shader title", "shader", "", "自定义光影"],
    ["a title with blanks around", "scene", "  湖光  ", "湖光"],
  ])("%s saves as its fallback or trimmed", (_, mode, title, saved) => {
    const state = run(initialStudioState(undefined), { type: "set", changes: { mode, title } });
    const input = saveInput(state, "data:image/png;base64,AA");
    expect(input).toMatchObject({
      id: null,
      title: saved,
      kind: mode,
      tags: ["原创", "动态"],
      thumbnailBase64: "data:image/png;base64,AA",
    });
    expect(input.shader === null).toBe(mode === "scene");
    expect(input.scene === null).toBe(mode === "shader");
  });

  it("saves an edited built-in as a new item and an own item under its id", () => {
    expect(saveInput(initialStudioState(builtinShader), null)).toMatchObject({ id: null, title: "极光（改版）" });
    expect(saveInput(initialStudioState(ownScene), undefined)).toMatchObject({ id: "own-1", thumbnailBase64: null });
  });
});
