import { describe, expect, it } from "vitest";
import {
  chosenPaths,
  exportPackageOptions,
  importMediaOptions,
  importPackageOptions,
  snapshotOptions,
} from "./fileDialogs.js";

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
