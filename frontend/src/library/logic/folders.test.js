import { describe, expect, it } from "vitest";
import { newFolderId, withFolderCreated, withFolderDeleted, withItemsInFolder } from "./folders.js";

const sequence = (...values) => {
  let i = 0;
  return () => values[i++ % values.length];
};
const base = { wallpapers: [{ id: "a" }, { id: "b" }], folders: [{ id: "fld-1", name: "旧", wallpaperIds: ["a"] }] };

describe("folders", () => {
  it.each([
    { random: sequence(0), id: "fld-1700000000000-0000" },
    { random: sequence(0.999999), id: "fld-1700000000000-zzzz" },
    { random: sequence(0.1, 0.5, 0.75, 0.3), id: "fld-1700000000000-3ira" },
  ])("makes the id $id", ({ random, id }) => {
    expect(newFolderId(1700000000000, random)).toBe(id);
  });

  it("appends a folder with the trimmed name and no items", () => {
    const { config, folder } = withFolderCreated(base, "  旅行  ", 5, sequence(0));
    expect(folder).toEqual({ id: "fld-5-0000", name: "旅行", wallpaperIds: [] });
    expect(config.folders).toEqual([...base.folders, folder]);
    expect(base.folders).toHaveLength(1);
  });

  it.each(["", "   ", undefined])("creates nothing for the name %j", (name) => {
    expect(withFolderCreated(base, name, 5)).toBeNull();
  });

  it("deletes the folder and keeps the items", () => {
    const after = withFolderDeleted(base, "fld-1");
    expect(after.folders).toEqual([]);
    expect(after.wallpapers).toBe(base.wallpapers);
  });

  it("adds items after the folder's own, without duplicates", () => {
    const after = withItemsInFolder(base, "fld-1", ["b", "a", "c", "b"]);
    expect(after.folders[0].wallpaperIds).toEqual(["a", "b", "c"]);
  });
});
