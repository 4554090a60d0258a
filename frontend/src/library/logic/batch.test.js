import { describe, expect, it } from "vitest";
import {
  tagFromInput,
  toggledSelectAll,
  withSelectionFavourite,
  withSelectionInPlaylist,
  withSelectionRemoved,
  withSelectionTagged,
} from "./batch.js";

const config = () => ({
  wallpapers: [
    { id: "builtin-a", builtin: true, tags: [], favorite: false },
    { id: "v1", builtin: false, tags: ["海"], favorite: false },
    { id: "v2", builtin: false, tags: [], favorite: true },
  ],
  assignments: [
    { monitorId: "M1", wallpaperId: "v1", fit: "cover" },
    { monitorId: "M2", wallpaperId: "builtin-a", fit: "cover" },
  ],
  schedule: {
    rulesEnabled: true,
    rules: [
      { id: "r1", wallpaperId: "v2" },
      { id: "r2", wallpaperId: "builtin-a" },
    ],
  },
  playlists: [{ id: "p1", name: "晨间", wallpaperIds: ["v2", "builtin-a", "v1"] }],
  folders: [{ id: "fld-1", name: "收集", wallpaperIds: ["v1", "v2"] }],
});

describe("batch selection", () => {
  it.each([
    { name: "selects the visible items", selected: ["x"], visible: ["a", "b"], after: ["a", "b"] },
    { name: "completes a partial selection", selected: ["a"], visible: ["a", "b"], after: ["a", "b"] },
    { name: "clears when all visible are selected", selected: ["a", "b", "x"], visible: ["a", "b"], after: [] },
    { name: "selects nothing when nothing is visible", selected: [], visible: [], after: [] },
  ])("select all $name", ({ selected, visible, after }) => {
    expect([...toggledSelectAll(new Set(selected), visible)]).toEqual(after);
  });

  it("makes every selected item a favourite", () => {
    const after = withSelectionFavourite(config(), new Set(["v1", "v2"]));
    expect(after.wallpapers.map((item) => item.favorite)).toEqual([false, true, true]);
  });

  it("appends the missing ids to the playlist in selection order", () => {
    const after = withSelectionInPlaylist(config(), "p1", new Set(["v9", "v1", "v8"]));
    expect(after.playlists[0].wallpaperIds).toEqual(["v2", "builtin-a", "v1", "v9", "v8"]);
  });
});

describe("batch tags", () => {
  it.each([
    ["  #海边 ", "海边"],
    ["##双", "#双"],
    ["日落", "日落"],
    [" # ", ""],
    ["", ""],
  ])("reads %j as the tag %j", (input, tag) => {
    expect(tagFromInput(input)).toBe(tag);
  });

  it("appends the tag only where it is missing", () => {
    const before = config();
    const after = withSelectionTagged(before, new Set(["v1", "v2"]), "海");
    expect(after.wallpapers.map((item) => item.tags)).toEqual([[], ["海"], ["海"]]);
    expect(after.wallpapers[1]).toBe(before.wallpapers[1]);
  });
});

describe("batch removal", () => {
  it("refuses a selection of built-in items only", () => {
    expect(withSelectionRemoved(config(), new Set(["builtin-a"]))).toBeNull();
  });

  it("drops the items, their assignments, rules and playlist entries; folders keep their ids", () => {
    const { config: after, removedIds } = withSelectionRemoved(config(), new Set(["builtin-a", "v1", "v2"]));
    expect([...removedIds]).toEqual(["v1", "v2"]);
    expect(after.wallpapers.map((item) => item.id)).toEqual(["builtin-a"]);
    expect(after.assignments).toEqual([{ monitorId: "M2", wallpaperId: "builtin-a", fit: "cover" }]);
    expect(after.schedule).toEqual({ rulesEnabled: true, rules: [{ id: "r2", wallpaperId: "builtin-a" }] });
    expect(after.playlists[0].wallpaperIds).toEqual(["builtin-a"]);
    expect(after.folders).toEqual(config().folders);
  });
});
