import { describe, expect, it } from "vitest";
import { catalogEntries, catalogEntryTexts, catalogInstallInput } from "./catalog.js";
import {
  chosenPaths,
  exportPackageOptions,
  importMediaOptions,
  importPackageOptions,
  snapshotOptions,
} from "./fileDialogs.js";
import { initialLibraryState, libraryReducer } from "./libraryState.js";
import { snapshotStem } from "./snapshot.js";

describe("snapshotStem", () => {
  it.each([
    ["a/b:c", "a_b_c"],
    ['x\\y*z?"<>|', "x_y_z_____"],
    ["晨光", "晨光"],
    ["", "lumiframe-snapshot"],
    [undefined, "lumiframe-snapshot"],
  ])("%j gives %j", (title, stem) => {
    expect(snapshotStem(title)).toBe(stem);
  });
});

describe("catalogue entries", () => {
  const shader = { preset: "aurora", colorA: "#111111", colorB: "#222222", colorC: "#333333" };
  const entry = {
    id: "cat-aurora",
    title: "极光",
    titleEn: "Aurora",
    description: "北方的光",
    descriptionEn: "",
    kind: "shader",
    tags: ["光"],
    shader,
  };

  it.each([
    { english: false, input: { id: "cat-aurora", title: "极光", kind: "shader", tags: ["光"], shader, scene: null } },
    { english: true, input: { id: "cat-aurora", title: "Aurora", kind: "shader", tags: ["光"], shader, scene: null } },
  ])("installs with the title of english=$english", ({ english, input }) => {
    expect(catalogInstallInput(entry, english)).toEqual(input);
  });

  it("falls back to the Chinese text where the English one is empty", () => {
    expect(catalogEntryTexts(entry, true)).toEqual({ title: "Aurora", description: "北方的光" });
  });

  it.each([
    [{ items: [entry] }, [entry]],
    [{ items: "none" }, []],
    [null, []],
  ])("reads the entries of %j", (reply, entries) => {
    expect(catalogEntries(reply)).toEqual(entries);
  });
});

describe("file dialog options", () => {
  const storage = { currentDir: "/lib", exportsDir: "/lib/exports", snapshotsDir: "/lib/snapshots" };

  it("imports several files of the fourteen kinds from the current folder", () => {
    expect(importMediaOptions(storage)).toEqual({
      multiple: true,
      defaultPath: "/lib",
      filters: [
        {
          name: "壁纸文件",
          extensions: [
            "mp4",
            "mkv",
            "webm",
            "mov",
            "wmv",
            "avi",
            "jpg",
            "jpeg",
            "png",
            "bmp",
            "webp",
            "html",
            "htm",
            "lfp",
          ],
        },
      ],
    });
  });

  it.each([
    { name: "the exports folder", storage, folder: "/lib/exports" },
    { name: "the current folder without one", storage: { currentDir: "/lib" }, folder: "/lib" },
    { name: "nothing without storage facts", storage: null, folder: undefined },
  ])("starts package dialogs in $name", ({ storage: facts, folder }) => {
    const filters = [{ name: "Lumiframe 壁纸包", extensions: ["lfp"] }];
    expect(importPackageOptions(facts)).toEqual({ multiple: false, defaultPath: folder, filters });
    expect(exportPackageOptions(facts, "海")).toEqual({ defaultPath: folder ? `${folder}/海.lfp` : "海.lfp", filters });
  });

  it("saves snapshots in the snapshots folder as PNG", () => {
    expect(snapshotOptions(storage, "a_b")).toEqual({
      defaultPath: "/lib/snapshots/a_b.png",
      filters: [{ name: "PNG 高清图片", extensions: ["png"] }],
    });
  });

  it.each([
    [null, []],
    ["", []],
    ["/a.mp4", ["/a.mp4"]],
    [
      ["/a.mp4", "/b.png"],
      ["/a.mp4", "/b.png"],
    ],
  ])("reads the answer %j", (answer, paths) => {
    expect(chosenPaths(answer)).toEqual(paths);
  });
});

describe("libraryReducer", () => {
  it("sets known fields and keeps the state when nothing changes", () => {
    const state = libraryReducer(initialLibraryState, { type: "set", changes: { search: "海", unknown: 1 } });
    expect(state.search).toBe("海");
    expect("unknown" in state).toBe(false);
    expect(libraryReducer(state, { type: "set", changes: { search: "海" } })).toBe(state);
  });

  it("clears the selection when batch mode is switched either way", () => {
    let state = libraryReducer(initialLibraryState, { type: "toggleBatch" });
    state = libraryReducer(state, { type: "toggleSelected", id: "a" });
    state = libraryReducer(state, { type: "toggleSelected", id: "b" });
    state = libraryReducer(state, { type: "toggleSelected", id: "a" });
    expect([...state.batchSelection]).toEqual(["b"]);
    state = libraryReducer(state, { type: "toggleBatch" });
    expect(state.batchMode).toBe(false);
    expect(state.batchSelection.size).toBe(0);
  });

  it.each([
    { filter: "fld-1", after: "__all__" },
    { filter: "fld-2", after: "fld-2" },
  ])("deleting fld-1 while the filter is $filter leaves $after", ({ filter, after }) => {
    const state = { ...initialLibraryState, folderFilter: filter };
    expect(libraryReducer(state, { type: "folderDeleted", id: "fld-1" }).folderFilter).toBe(after);
  });

  it("closes the web dialog keeping its fields on cancel and clearing them after an import", () => {
    const open = { ...initialLibraryState, webDialogOpen: true, webUrl: "https://a.example", webTitle: "钟" };
    expect(libraryReducer(open, { type: "webClosed" })).toMatchObject({
      webDialogOpen: false,
      webUrl: "https://a.example",
    });
    expect(libraryReducer(open, { type: "webImported" })).toMatchObject({
      webDialogOpen: false,
      webUrl: "",
      webTitle: "",
    });
  });
});
