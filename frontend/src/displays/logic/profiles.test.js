import { describe, expect, it } from "vitest";
import { profileNameIn, profileSummary, withProfileDeleted, withProfileSaved } from "./profiles.js";

const now = new Date("2026-03-01T08:00:00.000Z");
const random = () => 0.123456789;

const config = {
  layout: "perMonitor",
  assignments: [{ monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" }],
  settings: { audio: true, volume: 0.3, hideDesktopIcons: false, taskbarStyle: "acrylic" },
  schedule: { activePlaylistId: "pl-1" },
  profiles: [],
};

describe("withProfileSaved", () => {
  it("records the current setup, with the taskbar defaults, and makes it active", () => {
    const { config: next, profile } = withProfileSaved(config, "  办公护眼 ", { now, random });
    expect(profile).toEqual({
      id: `prof-${now.getTime()}-4fzz`,
      name: "办公护眼",
      layout: "perMonitor",
      assignments: [{ monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" }],
      audio: true,
      volume: 0.3,
      hideDesktopIcons: false,
      taskbarStyle: "acrylic",
      taskbarColor: "#1e293b",
      taskbarOpacity: 0.65,
      activePlaylistId: "pl-1",
      createdAt: "2026-03-01T08:00:00.000Z",
    });
    expect(next.activeProfileId).toBe(profile.id);
    expect(next.profiles).toEqual([profile]);
    expect(profile.assignments[0]).not.toBe(config.assignments[0]);
  });

  const unnamed = [
    ["zh", false, ["桌面方案 1", "桌面方案 2"]],
    ["en", true, ["Preset 1", "Preset 2"]],
  ];
  for (const [locale, english, names] of unnamed) {
    it(`names two unnamed profiles 1 and 2 (${locale})`, () => {
      const first = withProfileSaved(config, "   ", { now, random, english }).config;
      const second = withProfileSaved(first, "", { now, random, english }).config;
      expect(second.profiles.map((p) => p.name)).toEqual(names);
    });
  }
});

describe("withProfileDeleted", () => {
  const two = { profiles: [{ id: "p1" }, { id: "p2" }], activeProfileId: "p1" };
  const cases = [
    ["deleting the active profile leaves none active", "p1", ["p2"], null],
    ["deleting another keeps the active one", "p2", ["p1"], "p1"],
  ];
  for (const [name, id, left, active] of cases) {
    it(name, () => {
      const next = withProfileDeleted(two, id);
      expect(next.profiles.map((p) => p.id)).toEqual(left);
      expect(next.activeProfileId).toBe(active);
    });
  }
});

describe("profileSummary", () => {
  const cases = [
    [{ assignments: [{}, {}], audio: true, hideDesktopIcons: true }, false, "2 屏 · 有声 · 隐藏图标"],
    [{ assignments: [{}], audio: false, hideDesktopIcons: false }, false, "1 屏 · 静音 · 显示图标"],
    [{ assignments: [{}, {}], audio: true, hideDesktopIcons: false }, true, "2 screen(s) · Audio On · Icons Shown"],
    [{ audio: false, hideDesktopIcons: true }, true, "0 screen(s) · Muted · Icons Hidden"],
  ];
  for (const [profile, english, line] of cases) {
    it(line, () => expect(profileSummary(profile, english)).toBe(line));
  }
});

it("profileNameIn finds the name or gives an empty one", () => {
  const stored = { profiles: [{ id: "p1", name: "游戏沉浸" }] };
  expect([profileNameIn(stored, "p1"), profileNameIn(stored, "p9"), profileNameIn(undefined, "p1")]).toEqual([
    "游戏沉浸",
    "",
    "",
  ]);
});
