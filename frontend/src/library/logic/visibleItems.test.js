import { describe, expect, it } from "vitest";
import { idsInSomeFolder, idsInUse, visibleItems } from "./visibleItems.js";

const item = (id, fields = {}) => ({ id, title: id, kind: "video", width: 1920, height: 1080, tags: [], ...fields });

const library = [
  item("a", { title: "中国山水", tags: ["山"], codec: "HEVC", width: 3840, height: 2160 }),
  item("b", { title: "北京夜景", kind: "image", favorite: true, lastUsedAt: "2026-01-02T08:00:00Z" }),
  item("c", { title: "上海外滩", kind: "shader", codec: "实时渲染", lastUsedAt: "2026-03-01T08:00:00Z" }),
  item("d", { title: "阿里山云海", tags: ["云海", "Sunrise"], codec: "H.264", width: 2560, height: 1440 }),
  item("e", { title: "Ocean", kind: "web", favorite: true, lastUsedAt: "2025-12-31T23:00:00Z" }),
];
const folders = [
  { id: "fld-1", name: "风景", wallpaperIds: ["a", "d"] },
  { id: "fld-2", name: "城市", wallpaperIds: ["b"] },
];
const ids = (list) => list.map((entry) => entry.id);

describe("visibleItems", () => {
  it.each([
    { name: "everything in library order by default", filters: {}, shown: ["a", "b", "c", "d", "e"] },
    { name: "a codec name, in any case", filters: { search: " hevc " }, shown: ["a"] },
    { name: "a tag", filters: { search: "SUNRISE" }, shown: ["d"] },
    { name: "part of a title", filters: { search: "外滩" }, shown: ["c"] },
    { name: "favourites", filters: { kindFilter: "favorite" }, shown: ["b", "e"] },
    { name: "one kind", filters: { kindFilter: "shader" }, shown: ["c"] },
    { name: "one folder", filters: { folderFilter: "fld-1" }, shown: ["a", "d"] },
    { name: "items in no folder", filters: { folderFilter: "__unsorted__" }, shown: ["c", "e"] },
    { name: "a folder that is gone", filters: { folderFilter: "fld-9" }, shown: [] },
    { name: "folder, kind and search together", filters: { folderFilter: "fld-1", search: "云" }, shown: ["d"] },
    { name: "recent first, never used last", filters: { sort: "recent" }, shown: ["c", "b", "e", "a", "d"] },
    { name: "largest first", filters: { sort: "resolution" }, shown: ["a", "d", "b", "c", "e"] },
    { name: "favourites first, else in order", filters: { sort: "favorite" }, shown: ["b", "e", "a", "c", "d"] },
    { name: "titles by the zh-CN collation", filters: { sort: "title" }, shown: ["d", "b", "c", "a", "e"] },
  ])("shows $name", ({ filters, shown }) => {
    expect(ids(visibleItems(library, folders, filters))).toEqual(shown);
  });

  it("leaves the library list as it was", () => {
    const before = ids(library);
    visibleItems(library, folders, { sort: "title" });
    expect(ids(library)).toEqual(before);
  });
});

describe("derived sets", () => {
  it("counts assignments and the engine's monitors as in use", () => {
    const config = { assignments: [{ monitorId: "*", wallpaperId: "a" }] };
    const status = {
      monitors: [
        { id: "M1", wallpaperId: "c" },
        { id: "M2", wallpaperId: null },
      ],
    };
    expect([...idsInUse(config, status)]).toEqual(["a", "c"]);
    expect([...idsInUse(config, null)]).toEqual(["a"]);
  });

  it("joins every folder's ids", () => {
    expect([...idsInSomeFolder(folders)].sort()).toEqual(["a", "b", "d"]);
    expect(idsInSomeFolder(undefined).size).toBe(0);
  });
});
